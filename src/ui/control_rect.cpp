#include "ui/control_rect.h"

namespace sombrel {
namespace {

bool MapChild(HWND parent, HWND child, RECT* out) {
  if (!child || !out || !::GetWindowRect(child, out)) return false;
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(out), 2);
  return true;
}

}  // namespace

RECT ChildRect(HWND parent, HWND child) {
  RECT rect{};
  return MapChild(parent, child, &rect) ? rect : RECT{};
}

bool ControlClientRect(HWND dialog, int id, RECT* out) { return MapChild(dialog, ::GetDlgItem(dialog, id), out); }

}  // namespace sombrel
