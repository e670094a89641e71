/*
 * Collects what a window's accessible object reports, on a worker thread that starts with the
 * probe and runs Read once. Read enters a COM apartment, fetches the object, copies its properties
 * into facts_ and sets done_ last, so an owner that has seen done() return true can read facts()
 * without a lock. A property the object doesn't supply keeps its default.
 */
#include "support/accessible_probe.h"

#include <oleacc.h>

namespace testing_support {
namespace {

// IID_IAccessible: MinGW's import library gives that name to a code thunk.
constexpr IID kIIDAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Takes ownership of the string and frees it, so callers must not use it again. Null gives an
// empty result.
std::string Narrow(BSTR text) {
  if (!text) return "";
  char out[1024] = "";
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof(out), nullptr, nullptr);
  ::SysFreeString(text);
  return out;
}

}  // namespace

// thread_ is declared last, so facts_ and done_ are already constructed when Read starts to use
// them.
AccessibleProbe::AccessibleProbe(HWND window, bool doDefaultAction)
    : thread_([this, window, doDefaultAction] { Read(window, doDefaultAction); }) {}

AccessibleProbe::~AccessibleProbe() {
  if (thread_.joinable()) thread_.join();
}

void AccessibleProbe::Read(HWND window, bool doDefaultAction) {
  const bool initialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  IAccessible* object = nullptr;
  facts_.found = ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIIDAccessible,
                                              reinterpret_cast<void**>(&object));
  if (SUCCEEDED(facts_.found) && object) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK) facts_.name = Narrow(text);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK) facts_.description = Narrow(text);
    text = nullptr;
    if (object->get_accKeyboardShortcut(self, &text) == S_OK) facts_.shortcut = Narrow(text);
    text = nullptr;
    if (object->get_accDefaultAction(self, &text) == S_OK) facts_.defaultAction = Narrow(text);
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK) facts_.value = Narrow(text);
    VARIANT v;
    ::VariantInit(&v);
    if (object->get_accRole(self, &v) == S_OK && v.vt == VT_I4) facts_.role = v.lVal;
    ::VariantInit(&v);
    if (object->get_accState(self, &v) == S_OK && v.vt == VT_I4) facts_.state = v.lVal;
    IDispatch* parent = nullptr;
    if (object->get_accParent(&parent) == S_OK && parent) {
      facts_.hasParent = true;
      parent->Release();
    }
    // Comes after the reads, since the action may change or close the window.
    if (doDefaultAction) facts_.didDefault = object->accDoDefaultAction(self);
    object->Release();
  }
  if (initialized) ::CoUninitialize();
  done_ = true;
}

}  // namespace testing_support
