#pragma once
#include <windows.h>

namespace sombrel {

// The window rectangle of a dialog's control in the dialog's client
// coordinates; hidden controls mark where pictures and previews go.
bool ControlClientRect(HWND dialog, int id, RECT* out);

}  // namespace sombrel
