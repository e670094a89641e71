// Sizes for 96 DPI at another DPI, and the DPI a window is drawn for.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "ui/dpi.h"
#include "ui/handle.h"

using sombrel::ScaleBetweenDpis;
using sombrel::ScaleToDpi;

namespace {

TEST(DpiScale, RoundsLikeMulDivAndSaturatesWhereItWouldFail) {
  const struct {
    int pixels;
    UINT dpi;
    int expected;
  } cases[] = {
      {313, 96, 313},   {313, 144, 470},  {21, 144, 32},   {73, 144, 110},  {1, 144, 2},
      {3, 144, 5},      {-3, 144, -5},    {0, 144, 0},     {32, 120, 40},   {155, 120, 194},
      {300, 192, 600},  {16, 72, 12},     {7, 0, 7},       {INT_MAX, 144, INT_MAX},
      {INT_MIN, 144, INT_MIN},            {INT_MAX / 2, 192, INT_MAX - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), c.expected) << c.pixels << " at " << c.dpi;
    if (c.dpi > 0 && c.pixels > -100000 && c.pixels < 100000) {
      EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), ::MulDiv(c.pixels, static_cast<int>(c.dpi), 96));
    }
  }
  EXPECT_EQ(ScaleBetweenDpis(110, 144, 120), 92);
  EXPECT_EQ(ScaleBetweenDpis(64, 192, 168), 56);
}

TEST(DpiScale, AWindowHasTheScreensDpiInAProcessOfOneDpi) {
  int screen = 0;
  {
    // A null window stands for the whole screen.
    sombrel::WindowDc dc(nullptr);
    screen = ::GetDeviceCaps(dc.get(), LOGPIXELSX);
  }
  HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sombrel::WindowDpi(window), static_cast<UINT>(screen));
  EXPECT_EQ(sombrel::WindowDpi(nullptr), static_cast<UINT>(screen));
  ::DestroyWindow(window);
  EXPECT_EQ(sombrel::WindowDpi(window), static_cast<UINT>(screen)) << "a window that is gone: the screen's";
}

}  // namespace
