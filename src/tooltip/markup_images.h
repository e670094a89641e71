// The layout items of tooltip markup that are pictures or lines: each step
// returns the size the item takes and, unless measuring, draws it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "draw_markup.h"

namespace sombrel {
namespace markup {

// Widest or tallest picture an item may ask for: keeps a hostile cx/cy from
// making a bitmap the size of the address space.
constexpr int kMaxImageSide = 1024;

// Requested sizes as the items use them: 0 (own size) for anything below 1.
int ClampImageSide(int32_t side);

// One-pixel line (x1, y)-(x2, y), x2 excluded, in dc's text colour.
void DrawRule(HDC dc, int x1, int x2, int y);

// `at` is the top-left of the item's line; icons and bitmaps sit on the
// line's bottom (lineHeight below `at`), image-list images on its top.
SIZE DrawIconItem(HDC dc, HMODULE module, POINT at, int lineHeight, int32_t id, int32_t cx,
                  int32_t cy, bool measure);
SIZE DrawBitmapItem(HDC dc, HMODULE module, POINT at, int lineHeight, int32_t id, bool hasMask,
                    COLORREF maskColor, int32_t cx, int32_t cy, bool measure);
SIZE DrawNamedImage(const MarkupContext& context, HDC dc, POINT at, int lineHeight,
                    const CCountedString& name, int32_t cx, int32_t cy, bool measure);
SIZE DrawImageListItem(const MarkupContext& context, HDC dc, POINT at, int32_t index,
                       bool measure);

}  // namespace markup
}  // namespace sombrel
