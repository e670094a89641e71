// The library's window classes are registered once per instance and all
// unregistered again when it unloads.
#include <gtest/gtest.h>

#include "ui/window_class.h"

namespace {
LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcA(w, m, wp, lp); }

bool Registered(const char* name, HINSTANCE instance) {
  WNDCLASSA wc;
  return ::GetClassInfoA(instance, name, &wc) != FALSE;
}
}  // namespace

TEST(WindowClass, RegistersOnceAndUnregistersEverythingItRegistered) {
  HINSTANCE self = ::GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = self;
  wc.lpszClassName = "SombrelTestClassA";
  EXPECT_TRUE(sombrel::RegisterWindowClassOnce(wc));
  EXPECT_TRUE(sombrel::RegisterWindowClassOnce(wc));  // already there: nothing new
  wc.lpszClassName = "SombrelTestClassB";
  EXPECT_TRUE(sombrel::RegisterWindowClassOnce(wc));
  EXPECT_TRUE(Registered("SombrelTestClassA", self));
  EXPECT_TRUE(Registered("SombrelTestClassB", self));

  // A class someone else registered is left alone.
  wc.lpszClassName = "SombrelTestForeign";
  ASSERT_TRUE(::RegisterClassA(&wc));
  EXPECT_TRUE(sombrel::RegisterWindowClassOnce(wc));

  sombrel::UnregisterWindowClasses();
  EXPECT_FALSE(Registered("SombrelTestClassA", self));
  EXPECT_FALSE(Registered("SombrelTestClassB", self));
  EXPECT_TRUE(Registered("SombrelTestForeign", self));
  ::UnregisterClassA("SombrelTestForeign", self);

  // After unloading, the next use registers again.
  wc.lpszClassName = "SombrelTestClassA";
  EXPECT_TRUE(sombrel::RegisterWindowClassOnce(wc));
  EXPECT_TRUE(Registered("SombrelTestClassA", self));
  sombrel::UnregisterWindowClasses();
}
