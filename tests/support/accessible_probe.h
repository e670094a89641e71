// A screen reader for tests: reads a window's accessible object from a
// thread of its own, as a reader in another process would, through
// AccessibleObjectFromWindow and COM's marshalling. The window's thread must
// go on pumping messages meanwhile (a dialog's modal loop does).
#pragma once
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <string>
#include <thread>

namespace testing_support {

struct AccessibleFacts {
  HRESULT found = E_FAIL;  // AccessibleObjectFromWindow
  std::string name, description, shortcut, defaultAction, value;
  LONG role = 0;
  LONG state = 0;
  bool hasParent = false;
  HRESULT didDefault = S_FALSE;  // accDoDefaultAction, when asked for
};

class AccessibleProbe {
 public:
  AccessibleProbe(HWND window, bool doDefaultAction);
  ~AccessibleProbe();
  AccessibleProbe(const AccessibleProbe&) = delete;
  AccessibleProbe& operator=(const AccessibleProbe&) = delete;

  bool done() const { return done_; }
  // Valid once done.
  const AccessibleFacts& facts() const { return facts_; }

 private:
  void Read(HWND window, bool doDefaultAction);

  AccessibleFacts facts_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The single-threaded apartment a window's thread is in for the length of a
// test, as the host's user-interface thread is.
class ApartmentForTest {
 public:
  ApartmentForTest() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ApartmentForTest() {
    if (initialized_) ::CoUninitialize();
  }
  ApartmentForTest(const ApartmentForTest&) = delete;
  ApartmentForTest& operator=(const ApartmentForTest&) = delete;

 private:
  bool initialized_;
};

}  // namespace testing_support
