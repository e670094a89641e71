// A picture kept ready to blend: its premultiplied 32-bit DIB section,
// selected into a memory DC of its own, made once by the owner that draws it
// again and again (a button's strip on every hover, a dialog's picture on
// every paint), so that each draw is one AlphaBlend.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "ui/memory_bitmap.h"

namespace sombrel {

class CPremultipliedImage {
 public:
  CPremultipliedImage() = default;
  CPremultipliedImage(const CPremultipliedImage&) = delete;
  CPremultipliedImage& operator=(const CPremultipliedImage&) = delete;

  // From the whole image; false, and empty, when it holds no pixels or GDI
  // refuses the bitmap.
  bool Create(const CImage& image);
  void Reset() { kept_.Reset(); }
  bool valid() const { return static_cast<bool>(kept_); }
  int width() const { return kept_.width(); }
  int height() const { return kept_.height(); }

  // Blends `source` (in the picture, from its top-left pixel) into `dest`,
  // stretched when the sizes differ. False when nothing was blended.
  bool Draw(HDC dc, const RECT& dest, const RECT& source) const;
  bool Draw(HDC dc, int x, int y) const { return Draw(dc, RECT{x, y, x + width(), y + height()}, Whole()); }
  RECT Whole() const { return RECT{0, 0, width(), height()}; }

 private:
  MemoryBitmap kept_;
};

}  // namespace sombrel
