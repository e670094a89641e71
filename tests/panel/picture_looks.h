// Whether a screenshot shows a given picture, whatever ground it was blended
// over: every pixel of a picture drawn with alpha lies between the picture
// drawn over black and drawn over white, channel by channel, and an opaque
// pixel is its own colour over both.
#pragma once
#include <windows.h>

#include <cstddef>
#include <vector>

#include "support/screen.h"

namespace panel_test {

struct PictureLooks {
  int width = 0, height = 0;
  std::vector<COLORREF> overBlack, overWhite;  // top-down rows
};

// The top row of a strip of rows in the PNG resource id of module; empty
// when it cannot be decoded.
PictureLooks LooksOf(HMODULE module, int id, int rows = 1);

// How many pixels of the shot, from origin on, the picture could have made.
size_t Fitting(const testing_support::Pixels& shot, POINT origin, const PictureLooks& looks);

}  // namespace panel_test
