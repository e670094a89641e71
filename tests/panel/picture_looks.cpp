/*
 * Draws the top row of a PNG strip once over black and once over white and keeps both results.
 * Fitting then counts the screenshot pixels whose channels lie between the two, so LooksOf has to
 * run first.
 */
#include "panel/picture_looks.h"

#include "imaging/image.h"

namespace panel_test {
namespace {

// Allows 2 either way for rounding: an opaque 100 over both grounds accepts 98 to 102.
bool Between(int value, int low, int high) { return value >= low - 2 && value <= high + 2; }

}  // namespace

PictureLooks LooksOf(HMODULE module, int id, int rows) {
  PictureLooks looks;
  sombrel::CImage picture(sombrel::kImageFormatPng);
  // A non-positive rows leaves here, before it can divide the height.
  if (rows <= 0 || !picture.LoadPngResource(module, id)) return looks;
  const int width = picture.GetWidth(), height = picture.GetHeight() / rows;
  testing_support::Canvas black(width, height, RGB(0, 0, 0)), white(width, height, RGB(255, 255, 255));
  picture.DrawAlpha(black.dc(), 0, 0);
  picture.DrawAlpha(white.dc(), 0, 0);
  looks.width = width;
  looks.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      looks.overBlack.push_back(black.At(x, y));
      looks.overWhite.push_back(white.At(x, y));
    }
  return looks;
}

size_t Fitting(const testing_support::Pixels& shot, POINT origin, const PictureLooks& looks) {
  size_t fitting = 0;
  for (int y = 0; y < looks.height; ++y)
    for (int x = 0; x < looks.width; ++x) {
      // Both vectors are row by row: x 3, y 2 in a picture 10 wide is entry 23.
      const size_t i = static_cast<size_t>(y) * looks.width + x;
      const COLORREF c = shot.At(origin.x + x, origin.y + y), b = looks.overBlack[i], w = looks.overWhite[i];
      fitting += Between(GetRValue(c), GetRValue(b), GetRValue(w)) &&
                 Between(GetGValue(c), GetGValue(b), GetGValue(w)) && Between(GetBValue(c), GetBValue(b), GetBValue(w));
    }
  return fitting;
}

}  // namespace panel_test
