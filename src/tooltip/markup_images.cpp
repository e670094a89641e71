/*
 * Measures and draws the pictures and rules that tooltip markup puts into a line. A picture comes
 * from a module's resources, by id or through the context's named images, or from the context's
 * image list. Measuring and drawing take the same path up to the size, so the room reserved in one
 * pass fits what is drawn in the next. An image that cannot be found or loaded takes no room. GDI
 * objects made here are held by scoped owners, so early returns release them.
 */
#include "markup_images.h"

#include "ui/handle.h"

namespace sombrel {
namespace markup {
namespace {

// Resource ids are 16-bit; an id whose low word is 0 names no resource
// (MAKEINTRESOURCE(0) would be read as a null name).
bool ResourceName(int32_t id, LPCSTR& name) {
  // Only the low word counts: 65537 names resource 1, while 65536 is refused like 0.
  WORD word = static_cast<WORD>(id & 0xFFFF);
  if (word == 0) return false;
  name = MAKEINTRESOURCEA(word);
  return true;
}

void DrawIconAt(HDC dc, HICON icon, int x, int y, SIZE size) {
  ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, size.cx, size.cy,
               DST_ICON);
}

// Each side is capped separately, without keeping proportions: 2000 x 500 becomes 1024 x 500. One
// negative side makes the whole size empty.
SIZE Bounded(SIZE size) {
  if (size.cx < 0 || size.cy < 0) return SIZE{0, 0};
  if (size.cx > kMaxImageSide) size.cx = kMaxImageSide;
  if (size.cy > kMaxImageSide) size.cy = kMaxImageSide;
  return size;
}

// Copies (and stretches) the loaded bitmap to the size it is drawn at, so
// that a masked bitmap goes into the image list at that size.
UniqueBitmap SizedCopy(HDC dc, HBITMAP source, const BITMAP& info, SIZE size) {
  UniqueMemoryDc from(::CreateCompatibleDC(dc));
  UniqueMemoryDc to(::CreateCompatibleDC(dc));
  UniqueBitmap copy(::CreateCompatibleBitmap(dc, size.cx, size.cy));
  if (!from || !to || !copy) return UniqueBitmap();
  // Declared after the DCs and the copy, the selections end first. The copy must be out of this DC
  // before the caller can select it into another.
  SelectionScope fromSelection(from.get(), source);
  SelectionScope toSelection(to.get(), copy.get());
  // COLORONCOLOR drops or repeats pixels instead of blending them, so a mask colour still matches
  // exactly after stretching.
  if (size.cx == info.bmWidth && size.cy == info.bmHeight) {
    ::BitBlt(to.get(), 0, 0, size.cx, size.cy, from.get(), 0, 0, SRCCOPY);
  } else {
    ::SetStretchBltMode(to.get(), COLORONCOLOR);
    ::StretchBlt(to.get(), 0, 0, size.cx, size.cy, from.get(), 0, 0, info.bmWidth,
                 info.bmHeight, SRCCOPY);
  }
  return copy;
}

void DrawImageListImage(HDC dc, HIMAGELIST list, int index, int x, int y, SIZE size) {
  UniqueIcon icon(::ImageList_GetIcon(list, index, ILD_TRANSPARENT));
  if (icon) DrawIconAt(dc, icon.get(), x, y, size);
}

}  // namespace

int ClampImageSide(int32_t side) {
  if (side < 1) return 0;
  return side > kMaxImageSide ? kMaxImageSide : side;
}

void DrawRule(HDC dc, int x1, int x2, int y) {
  // LineTo would draw leftwards from x1 if x2 were smaller.
  if (x2 <= x1) return;
  UniquePen pen(::CreatePen(PS_SOLID, 1, ::GetTextColor(dc)));
  if (!pen) return;
  SelectionScope selection(dc, pen.get());
  // The dc's current position is kept here and put back after the line.
  POINT previous{};
  ::MoveToEx(dc, x1, y, &previous);
  ::LineTo(dc, x2, y);
  ::MoveToEx(dc, previous.x, previous.y, nullptr);
}

SIZE DrawIconItem(HDC dc, HMODULE module, POINT at, int lineHeight, int32_t id, int32_t cx,
                  int32_t cy, bool measure) {
  LPCSTR name = nullptr;
  if (!module || !ResourceName(id, name)) return SIZE{0, 0};
  // A side of 0 loads the icon at its resource's own size. Without LR_SHARED the handle belongs to
  // this function and must be destroyed.
  UniqueIcon icon(static_cast<HICON>(::LoadImageA(module, name, IMAGE_ICON, ClampImageSide(cx),
                                                  ClampImageSide(cy), LR_DEFAULTCOLOR)));
  if (!icon) return SIZE{0, 0};
  SIZE size = Bounded(GetIconSize(icon.get()));
  if (!measure) DrawIconAt(dc, icon.get(), at.x, at.y + lineHeight - size.cy, size);
  return size;
}

SIZE DrawBitmapItem(HDC dc, HMODULE module, POINT at, int lineHeight, int32_t id, bool hasMask,
                    COLORREF maskColor, int32_t cx, int32_t cy, bool measure) {
  LPCSTR name = nullptr;
  if (!module || !ResourceName(id, name)) return SIZE{0, 0};
  UniqueBitmap loaded(static_cast<HBITMAP>(::LoadImageA(module, name, IMAGE_BITMAP, 0, 0, 0)));
  BITMAP info{};
  if (!loaded || ::GetObjectA(loaded.get(), sizeof(info), &info) != sizeof(info) ||
      info.bmWidth <= 0 || info.bmHeight <= 0) {
    return SIZE{0, 0};
  }
  SIZE size{ClampImageSide(cx), ClampImageSide(cy)};
  // A missing side is filled in alone: a 64 x 32 bitmap asked for at 128 x 0 becomes 128 x 32.
  if (size.cx == 0) size.cx = info.bmWidth;
  if (size.cy == 0) size.cy = info.bmHeight;
  size = Bounded(size);
  if (measure) return size;

  UniqueBitmap copy = SizedCopy(dc, loaded.get(), info, size);
  // The size is returned even when nothing could be drawn, so that later items stay where they
  // were measured.
  if (!copy) return size;
  const int x = at.x;
  const int y = at.y + lineHeight - size.cy;
  if (!hasMask) {
    UniqueMemoryDc from(::CreateCompatibleDC(dc));
    if (!from) return size;
    SelectionScope selection(from.get(), copy.get());
    ::BitBlt(dc, x, y, size.cx, size.cy, from.get(), 0, 0, SRCCOPY);
    return size;
  }
  // The image list copies the pixels and makes those of maskColor transparent; the bitmap itself
  // stays owned here.
  UniqueImageList list(::ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 1));
  if (list && ::ImageList_AddMasked(list.get(), copy.get(), maskColor) >= 0) {
    DrawImageListImage(dc, list.get(), 0, x, y, size);
  }
  return size;
}

SIZE DrawNamedImage(const MarkupContext& context, HDC dc, POINT at, int lineHeight,
                    const CCountedString& name, int32_t cx, int32_t cy, bool measure) {
  if (name.empty()) return SIZE{0, 0};
  for (int i = 0; i < context.namedImages.count(); ++i) {
    const NamedImage* image = context.namedImages.Item(i);
    // Case is ignored and the first match decides: if it has no resource id, later entries of that
    // name are not tried.
    if (!image || image->name.CompareNoCase(name) != 0) continue;
    if (image->resourceId == 0) return SIZE{0, 0};
    switch (image->kind) {
      case NamedImage::kIcon:
        return DrawIconItem(dc, context.resourceModule, at, lineHeight, image->resourceId, cx, cy,
                            measure);
      case NamedImage::kBitmap:
      case NamedImage::kMaskedBitmap:
        return DrawBitmapItem(dc, context.resourceModule, at, lineHeight, image->resourceId,
                              image->kind == NamedImage::kMaskedBitmap, image->maskColor, cx, cy,
                              measure);
      default:
        return SIZE{0, 0};
    }
  }
  return SIZE{0, 0};
}

SIZE DrawImageListItem(const MarkupContext& context, HDC dc, POINT at, int32_t index,
                       bool measure) {
  if (!context.imageList || index < 0 || index >= ::ImageList_GetImageCount(context.imageList)) {
    return SIZE{0, 0};
  }
  SIZE size = Bounded(context.imageListIconSize);
  if (!measure) DrawImageListImage(dc, context.imageList, index, at.x, at.y, size);
  return size;
}

}  // namespace markup

// An icon's hot spot is its centre, so doubling it gives the size: 16, 16 means 32 x 32.
SIZE GetIconSize(HICON icon) {
  // In a 64-bit build, 32 one bits and 64 one bits are different handles, so both are tested.
  const HICON allOnes = reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0xFFFFFFFFu));
  if (!icon || icon == allOnes || icon == reinterpret_cast<HICON>(~ULONG_PTR{0})) {
    return SIZE{0, 0};
  }
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return SIZE{0, 0};
  // GetIconInfo makes new bitmaps that the caller must delete; they are held only for that.
  UniqueBitmap mask(info.hbmMask);
  UniqueBitmap color(info.hbmColor);
  auto twice = [](DWORD hotSpot) {
    return static_cast<LONG>(hotSpot > kMaxExtent ? kMaxExtent : hotSpot) * 2;
  };
  return SIZE{twice(info.xHotspot), twice(info.yHotspot)};
}

}  // namespace sombrel
