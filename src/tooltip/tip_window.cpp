// The tip's popup window: its messages, and the mouse traffic it hands on to
// the parent.
#include "tooltip/rich_tooltip.h"

#include <windowsx.h>

namespace sombrel {

LRESULT CRichToolTip::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = this->window();
  switch (message) {
    case WM_DESTROY:
      StopTimer(kInitialTimer);
      StopTimer(kLayoutTimer);
      StopTimer(kAutopopTimer);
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
  // The signed macros matter: a captured mouse or a monitor left of the primary one can give
  // negative coordinates, which LOWORD would turn into large positive ones.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::MapWindowPoints(window(), parentWindow_, &point, 1);
  const LPARAM moved = MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)),
                                  static_cast<WORD>(static_cast<short>(point.y)));
  if (post) {
    ::PostMessageA(parentWindow_, message, wParam, moved);
  } else {
    ::SendMessageA(parentWindow_, message, wParam, moved);
  }
}

}  // namespace sombrel
