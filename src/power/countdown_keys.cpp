// The countdown's keyboard: Tab, the arrows, Enter and Escape on its buttons.
#include "power/countdown_window.h"

#include <commctrl.h>

#include "res/resource.h"

namespace sombrel {

void CCountdownWindow::MoveFocus(HWND from, bool back) {
  // The visible buttons in Tab order, round.
  HWND order[3];
  int count = 0;
  int at = -1;
  for (int id : kButtonIds) {
    HWND button = control(id);
    if (!button || !::IsWindowVisible(button)) continue;
    if (button == from) at = count;
    order[count++] = button;
  }
  if (!count) return;
  const int next = at < 0 ? 0 : (at + (back ? count - 1 : 1)) % count;
  focus_ = order[next];
  ::SetFocus(focus_);
}

// The host's message loop is no dialog's: Tab, Enter and Escape are the
// buttons' to handle. Commands are posted, so the button's own message
// returns before the countdown acts (and perhaps goes).
LRESULT CALLBACK CCountdownWindow::ButtonKeys(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR) {
  const HWND parent = ::GetParent(button);
  switch (message) {
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(button, &CCountdownWindow::ButtonKeys, id);
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | ::DefSubclassProc(button, message, wParam, lParam);
    case WM_SETFOCUS:
      if (CCountdownWindow* self = FromWindow(parent)) self->focus_ = button;
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          if (CCountdownWindow* self = FromWindow(parent)) {
            const bool back = wParam == VK_LEFT || wParam == VK_UP ||
                              (wParam == VK_TAB && (::GetKeyState(VK_SHIFT) & 0x8000));
            self->MoveFocus(button, back);
          }
          return 0;
        case VK_RETURN:
          ::PostMessageA(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
          return 0;
        case VK_ESCAPE:
          ::PostMessageA(parent, WM_COMMAND, MAKEWPARAM(IDC_COUNTDOWN_CANCEL, BN_CLICKED), 0);
          return 0;
        default:
          break;
      }
      break;
    case WM_CHAR:
      // No beep for the keys handled above.
      if (wParam == '\t' || wParam == '\r' || wParam == 27) return 0;
      break;
    default:
      break;
  }
  return ::DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace sombrel
