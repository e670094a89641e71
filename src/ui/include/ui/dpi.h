// The DPI a window is drawn for, and sizes given for 96 DPI scaled to it.
#pragma once
#include <windows.h>

namespace sombrel {

// Every size in pixels that the code and the skins give is for this DPI.
constexpr UINT kBaseDpi = 96;

// The window's own DPI where the system knows one (GetDpiForWindow, from
// Windows 10 on); otherwise, and for a null window, the screen's. A plug-in
// lives in the host's process, so the host's DPI awareness decides which of
// them a window gets. Never 0.
UINT WindowDpi(HWND window);

// A length for 96 DPI at dpi, rounded to the nearest pixel (half away from
// zero, as MulDiv rounds) and saturated at the int range.
int ScaleToDpi(int pixels96, UINT dpi);
// The same from any DPI to another.
int ScaleBetweenDpis(int pixels, UINT fromDpi, UINT toDpi);

}  // namespace sombrel
