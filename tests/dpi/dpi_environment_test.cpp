// The process of these tests is system-DPI-aware, as a host that declares
// so in its manifest; the prefix's screen has 144 DPI. What the plug-in
// finds there is the DPI everything else in this folder is drawn for.
#include <gtest/gtest.h>

#include <windows.h>

#include "dpi/dpi_aware_process.h"
#include "ui/dpi.h"
#include "ui/handle.h"

namespace {

TEST(DpiEnvironment, TheProcessIsAwareAndWindowsHave144Dpi) {
  EXPECT_TRUE(dpi_test::ProcessMadeDpiAware());
  HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sombrel::WindowDpi(window), 144u) << "the test prefix has LogPixels 144";
  EXPECT_EQ(sombrel::WindowDpi(nullptr), 144u) << "the screen's";
  ::DestroyWindow(window);
}

}  // namespace
