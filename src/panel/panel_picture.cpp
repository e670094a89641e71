#include "panel/panel_picture.h"

#include "ui/dpi.h"

namespace sombrel {

void CPanelPicture::DrawGround(HDC dc, const RECT& client) const {
  skin_.DrawBackground(dc, client);
  skin_.DrawLabels(dc, labelled_);
}

void CPanelPicture::DrawButton(HDC dc, DWORD action, int look, const RECT& dest) const {
  // Only the strip's row: what lies beneath it is the ground, which a file
  // skin's background already is, so it is not blended a second time.
  skin_.DrawButtonRow(dc, action, look, dest);
}

// Not the hover look, which says where the mouse is: a ring just inside the
// button, light over a dark edge so that it reads on any skin, each line a
// pixel at 96 DPI and as many as the DPI makes of one.
void CPanelPicture::DrawFocus(HDC dc, const RECT& dest) const {
  const int line = ScaleToDpi(1, skin_.dpi());
  const int width = dest.right - dest.left;
  const int height = dest.bottom - dest.top;
  if (width <= 4 * line || height <= 4 * line) return;
  auto frame = [&](int inset, COLORREF colour) {
    UniqueBrush brush(::CreateSolidBrush(colour));
    if (!brush) return;
    const RECT edges[] = {
        {inset, inset, width - inset, inset + line},
        {inset, height - inset - line, width - inset, height - inset},
        {inset, inset + line, inset + line, height - inset - line},
        {width - inset - line, inset + line, width - inset, height - inset - line},
    };
    for (RECT edge : edges) {
      ::OffsetRect(&edge, dest.left, dest.top);
      ::FillRect(dc, &edge, brush.get());
    }
  };
  frame(0, RGB(24, 24, 24));
  frame(line, RGB(255, 255, 255));
}

void CPanelPicture::Draw(HDC dc, const RECT& client, const PanelLooks& looks) const {
  DrawGround(dc, client);
  for (const ActionRow& row : kPanelOrder) {
    RECT place{};
    if (!(row.flag & looks.buttons) || !skin_.GetButtonRect(row.flag, &place)) continue;
    DrawButton(dc, row.flag, row.flag == looks.lit ? looks.litLook : kStateNormal, place);
    if (row.flag == looks.focused) DrawFocus(dc, place);
  }
}

UniqueBitmap CPanelPicture::Render(HDC reference, SIZE size, const PanelLooks& looks) const {
  if (!reference || size.cx <= 0 || size.cy <= 0) return UniqueBitmap();
  UniqueMemoryDc memory(::CreateCompatibleDC(reference));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(reference, size.cx, size.cy));
  if (!memory || !bitmap) return UniqueBitmap();
  {
    SelectionScope selected(memory.get(), bitmap.get());
    Draw(memory.get(), RECT{0, 0, size.cx, size.cy}, looks);
  }
  return bitmap;
}

}  // namespace sombrel
