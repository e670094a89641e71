// The tip's popup window: its procedure, bound to the object through a
// window property, and the mouse traffic it hands on to the parent.
#include "tooltip/rich_tooltip.h"

#include <windowsx.h>

#include "ui/window_binding.h"

namespace sombrel {
namespace {

constexpr WindowBinding<CRichToolTip> kBinding("qelrichtip_this");

}  // namespace

LRESULT CALLBACK CRichToolTip::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (auto* self = create ? static_cast<CRichToolTip*>(create->lpCreateParams) : nullptr) {
      kBinding.Bind(window, self);
      self->window_ = window;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  CRichToolTip* self = kBinding.Get(window);
  if (!self || self->window_ != window) return ::DefWindowProcA(window, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT CRichToolTip::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case WM_DESTROY:
      kBinding.Unbind(window);
      ::KillTimer(window, kInitialTimer);
      ::KillTimer(window, kAutopopTimer);
      // Whoever destroyed the window, the object must not use the handle
      // again: it may come back as another window's.
      window_ = nullptr;
      return ::DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
      PaintTip();
      return 0;
    case WM_PRINTCLIENT: {
      RECT rect{};
      ::GetClientRect(window, &rect);
      --rect.right;
      --rect.bottom;
      PaintContent(reinterpret_cast<HDC>(wParam), rect);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_TIMER:
      HandleTimer(wParam);
      return 0;
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      PassMouseToParent(message, wParam, lParam, false);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // Posted: a click may end the parent's modal loop, which must not
      // happen inside this procedure.
      PassMouseToParent(message, wParam, lParam, true);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

void CRichToolTip::PassMouseToParent(UINT message, WPARAM wParam, LPARAM lParam, bool post) {
  if (!parentWindow_ || !::IsWindow(parentWindow_)) return;
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::MapWindowPoints(window_, parentWindow_, &point, 1);
  const LPARAM moved = MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)),
                                  static_cast<WORD>(static_cast<short>(point.y)));
  if (post) {
    ::PostMessageA(parentWindow_, message, wParam, moved);
  } else {
    ::SendMessageA(parentWindow_, message, wParam, moved);
  }
}

}  // namespace sombrel
