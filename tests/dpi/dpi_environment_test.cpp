// The process of these tests is system-DPI-aware, as a host that declares
// so in its manifest; the prefix's screen has 144 DPI. What the plug-in
// finds there is the DPI everything else in this folder is drawn for.
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/dpi.h"
#include "ui/handle.h"

namespace {

// Before main, so before any window exists: the awareness of a process is
// settled by its first window. Looked up at run time as a host would.
const bool kAware = [] {
  HMODULE user = ::GetModuleHandleA("user32.dll");
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  using SetAwareFn = BOOL(WINAPI*)();
  auto setContext =
      reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDpiAwarenessContext")));
  if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)))) return true;  // system aware
  auto setAware = reinterpret_cast<SetAwareFn>(reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDPIAware")));
  return setAware && setAware() != FALSE;
}();

TEST(DpiEnvironment, TheProcessIsAwareAndWindowsHave144Dpi) {
  EXPECT_TRUE(kAware);
  HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sombrel::WindowDpi(window), 144u) << "the test prefix has LogPixels 144";
  EXPECT_EQ(sombrel::WindowDpi(nullptr), 144u) << "the screen's";
  ::DestroyWindow(window);
}

}  // namespace
