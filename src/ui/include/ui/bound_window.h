// The window procedure of a window-backed object, written once for every
// class of our own windows.
//
// The object is found from its window through a named window property, set
// at WM_CREATE from the creation parameter and removed at WM_DESTROY. Its
// window procedure finds it through the window's user data, which holds the
// same object: reading a property asks the window server (tens of
// microseconds under Wine, several times per repaint), the user data does not.
// Messages before that, after it, or for a window whose property does not
// lead back to it go to DefWindowProcA. The object keeps its window until
// WM_NCDESTROY, the window's last message; then it lets go of it and, when
// the window owns it, the object is deleted.
//
// T derives from BoundWindow<T> and gives it (as a friend, if private):
//   static constexpr char kPropertyName[];            the property's name
//   LRESULT HandleMessage(UINT, WPARAM, LPARAM);      each message while bound
// and may hide ObjectForCreate to make its object when its window is made.
#pragma once
#include <windows.h>

namespace sombrel {

template <typename T>
class BoundWindow {
 public:
  BoundWindow(const BoundWindow&) = delete;
  BoundWindow& operator=(const BoundWindow&) = delete;

  // Null before WM_CREATE and from WM_NCDESTROY on.
  HWND window() const { return window_; }

  // The object a live window of T's class is bound to, or null.
  static T* FromWindow(HWND window) {
    if (!window || !::IsWindow(window)) return nullptr;
    T* object = static_cast<T*>(::GetPropA(window, T::kPropertyName));
    return object && object->window_ == window ? object : nullptr;
  }

 protected:
  BoundWindow() = default;
  // An object that goes first takes its binding with it, so that its window
  // never leads to freed memory; a window the object owns goes too (its
  // messages then find no object).
  ~BoundWindow() {
    if (!window_) return;
    const HWND window = window_;
    window_ = nullptr;
    bound_ = false;
    ::RemovePropA(window, T::kPropertyName);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (!ownedByWindow_ && ::IsWindow(window)) ::DestroyWindow(window);
  }

  // From now on the window owns the object and deletes it at WM_NCDESTROY.
  // Until then the object owns the window.
  void HandToWindow() { ownedByWindow_ = true; }

  // Destroys the window the object owns, while the object still handles its
  // WM_DESTROY.
  void DestroyOwnWindow() {
    if (window_ && ::IsWindow(window_)) ::DestroyWindow(window_);
    window_ = nullptr;
  }

  // After a call that may have destroyed the window (a notification sent to
  // the parent): whether `object` is still bound to it. When it is not, the
  // object may be gone as well, and the caller must not touch it again.
  static bool StillBound(HWND window, const T* object) { return FromWindow(window) == object; }

  // The object a new window binds to. False refuses the window (WM_CREATE
  // answers -1); a null object leaves the window unbound.
  static bool ObjectForCreate(HWND /*window*/, const CREATESTRUCTA& create, T** object) {
    *object = static_cast<T*>(create.lpCreateParams);
    return true;
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      T* object = nullptr;
      if (create && !T::ObjectForCreate(window, *create, &object)) return -1;
      if (object && !Bind(window, object)) return -1;
    } else if (message == WM_NCDESTROY) {
      return Release(window, wParam, lParam);
    }
    T* object = Bound(window);
    if (!object) return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) Unbind(window, object);
    return object->HandleMessage(message, wParam, lParam);
  }

 private:
  // The object while bound, from the user data, which only the binding
  // sets on these windows: null before WM_CREATE and from WM_DESTROY on.
  static T* Bound(HWND window) {
    T* object = reinterpret_cast<T*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    const BoundWindow* self = object;
    return self && self->bound_ && self->window_ == window ? object : nullptr;
  }

  static bool Bind(HWND window, T* object) {
    BoundWindow* self = object;
    self->window_ = window;
    if (::SetPropA(window, T::kPropertyName, object)) {
      self->bound_ = true;
      ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
      return true;
    }
    // Without its property the window could never reach the object.
    self->window_ = nullptr;
    if (self->ownedByWindow_) delete object;
    return false;
  }

  // The property goes at WM_DESTROY; the window's user data holds the
  // object for its last message, which no one else looks at.
  static void Unbind(HWND window, T* object) {
    static_cast<BoundWindow*>(object)->bound_ = false;
    ::RemovePropA(window, T::kPropertyName);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  }

  static LRESULT Release(HWND window, WPARAM wParam, LPARAM lParam) {
    T* object = reinterpret_cast<T*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    const LRESULT result = ::DefWindowProcA(window, WM_NCDESTROY, wParam, lParam);
    BoundWindow* self = object;
    if (self && self->window_ == window) {
      self->window_ = nullptr;
      if (self->ownedByWindow_) delete object;
    }
    return result;
  }

  HWND window_ = nullptr;
  bool ownedByWindow_ = false;
  bool bound_ = false;  // from WM_CREATE to WM_DESTROY
};

}  // namespace sombrel
