// The panel's picture beneath its buttons (background, caption, logo,
// labels), composed once per layout into a kept bitmap. The panel paints
// from it and each button takes what lies beneath it from it, so nothing is
// drawn twice and no paint decodes or blends the skin again. Only the part
// of the panel that can be on the screen is kept: a panel far larger than
// the screen costs a screen's worth of memory, not its own size.
//
// Coordinates are the panel's client pixels as laid out; a layout made at
// another scale (another DPI) composes the ground at that scale unchanged.
#pragma once
#include <windows.h>

#include "ui/memory_bitmap.h"

namespace sombrel {

class CPanelGround {
 public:
  CPanelGround() = default;
  CPanelGround(const CPanelGround&) = delete;
  CPanelGround& operator=(const CPanelGround&) = delete;

  // The part of a window's client area that lies on the virtual screen, in
  // client coordinates; empty when none does.
  static RECT OnScreenPart(HWND window);

  // A DC to compose the ground in, in panel coordinates, covering `area`
  // (a bitmap compatible with `reference`, black to start with); null when
  // no bitmap can be made. The ground is what is drawn there until Reset.
  HDC Prepare(HDC reference, const RECT& area);
  void Reset();
  bool valid() const { return static_cast<bool>(kept_); }
  const RECT& area() const { return area_; }

  // Copies the ground under `part` (panel coordinates) into dc at (x, y);
  // false, and nothing copied, unless all of the part is kept.
  bool Copy(HDC dc, int x, int y, const RECT& part) const;

 private:
  MemoryBitmap kept_;
  RECT area_{};
};

}  // namespace sombrel
