/*
 * Gives a dialog control's rectangle in the dialog's client coordinates, or false when it cannot
 * be had.
 */
#include "ui/control_rect.h"

namespace sombrel {

bool ControlClientRect(HWND dialog, int id, RECT* out) {
  HWND control = ::GetDlgItem(dialog, id);
  if (!control || !out || !::GetWindowRect(control, out)) return false;
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(out), 2);
  return true;
}

}  // namespace sombrel
