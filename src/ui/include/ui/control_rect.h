#pragma once
#include <windows.h>

namespace sombrel {

// A child window's rectangle in its parent's client coordinates; empty when
// it has none (no such window).
RECT ChildRect(HWND parent, HWND child);
// The same for a dialog's control by its id; hidden controls mark where
// pictures and previews go.
bool ControlClientRect(HWND dialog, int id, RECT* out);

}  // namespace sombrel
