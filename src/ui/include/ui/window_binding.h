// Binds a window-backed object to its window through a named window
// property: set when the window is created, removed when it is destroyed.
// Messages that come before the binding, or after it, find no object and go
// to the default procedure.
#pragma once
#include <windows.h>

namespace sombrel {

template <typename T>
class WindowBinding {
 public:
  explicit constexpr WindowBinding(const char* property) : property_(property) {}

  bool Bind(HWND window, T* object) const { return ::SetPropA(window, property_, object) != FALSE; }
  // The bound object, or null for a window that is gone or not bound.
  T* Get(HWND window) const {
    return ::IsWindow(window) ? static_cast<T*>(::GetPropA(window, property_)) : nullptr;
  }
  void Unbind(HWND window) const { ::RemovePropA(window, property_); }

 private:
  const char* property_;
};

}  // namespace sombrel
