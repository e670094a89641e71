// The library's window classes are registered once per instance and all
// unregistered again when it unloads.
#include <gtest/gtest.h>

#include "ui/window_class.h"

namespace {
// Forwarding WM_NCCREATE to DefWindowProcA matters: it returns TRUE, and a zero there would make
// CreateWindowExA fail.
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
  // Registered directly with Windows, so the library has no record of it. The call below still
  // returns true because the class exists, but must not add it to what UnregisterWindowClasses
  // removes.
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

TEST(WindowClass, OneInstancesClassesGoWhenNoWindowUsesThem) {
  HINSTANCE self = ::GetModuleHandleA(nullptr);
  // kernel32 is loaded in every Win32 process, so its handle gives a second valid instance with
  // nothing to load or free.
  HINSTANCE other = reinterpret_cast<HINSTANCE>(::GetModuleHandleA("kernel32.dll"));
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  const int before = sombrel::RecordedWindowClasses();
  // Many classes: the record grows as far as they need.
  char name[64];
  for (int i = 0; i < 150; ++i) {
    // The same buffer is rewritten for each class, so a record that kept just the pointer would
    // end up with the last name for all.
    wsprintfA(name, "SombrelTestMany%d", i);
    wc.lpszClassName = name;
    // Even numbers go to other and odd ones to self, 75 classes each.
    wc.hInstance = i % 2 ? self : other;
    ASSERT_TRUE(sombrel::RegisterWindowClassOnce(wc)) << i;
  }
  EXPECT_EQ(sombrel::RecordedWindowClasses(), before + 150);
  HWND window = ::CreateWindowExA(0, "SombrelTestMany0", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, other, nullptr);
  ASSERT_NE(window, nullptr);

  sombrel::UnregisterWindowClassesOf(other);
  EXPECT_TRUE(Registered("SombrelTestMany0", other)) << "its window still exists";
  EXPECT_FALSE(Registered("SombrelTestMany2", other));
  EXPECT_TRUE(Registered("SombrelTestMany1", self));
  // 74 of other's 75 classes are gone; the 75 of self and the one still in use remain, 76 in all.
  EXPECT_EQ(sombrel::RecordedWindowClasses(), before + 76);

  ::DestroyWindow(window);
  sombrel::UnregisterWindowClassesOf(other);
  EXPECT_FALSE(Registered("SombrelTestMany0", other));
  EXPECT_EQ(sombrel::RecordedWindowClasses(), before + 75);
  sombrel::UnregisterWindowClasses();
  EXPECT_FALSE(Registered("SombrelTestMany1", self));
  // Zero, not before: the call above clears the classes of all instances, including any counted
  // before the test began.
  EXPECT_EQ(sombrel::RecordedWindowClasses(), 0);
}
