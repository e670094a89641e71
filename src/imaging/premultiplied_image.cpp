/*
 * Keeps a picture as a premultiplied bitmap and blends it over a DC, stretching source to dest;
 * Draw returns false while no bitmap is kept.
 */
#include "imaging/premultiplied_image.h"

namespace sombrel {

bool CPremultipliedImage::Create(const CImage& image) {
  return kept_.Adopt(UniqueBitmap(image.CreatePremultipliedBitmap()), image.GetWidth(), image.GetHeight());
}

bool CPremultipliedImage::Draw(HDC dc, const RECT& dest, const RECT& source) const {
  if (!dc || !kept_) return false;
  // 255 leaves the per-pixel alpha unscaled; AC_SRC_ALPHA needs colours already multiplied by it.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return ::AlphaBlend(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, kept_.dc(),
                      source.left, source.top, source.right - source.left, source.bottom - source.top,
                      blend) != FALSE;
}

}  // namespace sombrel
