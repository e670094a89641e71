#include "ui/dpi.h"

#include <climits>

#include "ui/handle.h"

namespace sombrel {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up once: user32 stays loaded for the life of any process with windows.
GetDpiForWindowFn DpiForWindowFunction() {
  static const GetDpiForWindowFn function = [] {
    HMODULE user = ::GetModuleHandleA("user32.dll");
    return user ? reinterpret_cast<GetDpiForWindowFn>(
                      reinterpret_cast<void*>(::GetProcAddress(user, "GetDpiForWindow")))
                : nullptr;
  }();
  return function;
}

UINT ScreenDpi() {
  WindowDc screen(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  if (window && ::IsWindow(window)) {
    if (GetDpiForWindowFn function = DpiForWindowFunction()) {
      const UINT dpi = function(window);
      if (dpi > 0) return dpi;
    }
  }
  return ScreenDpi();
}

int ScaleToDpi(int pixels96, UINT dpi) { return ScaleBetweenDpis(pixels96, kBaseDpi, dpi); }

int ScaleBetweenDpis(int pixels, UINT fromDpi, UINT toDpi) {
  if (fromDpi == toDpi || fromDpi == 0 || toDpi == 0) return pixels;
  // Rounded half away from zero, as MulDiv does, but saturated where MulDiv
  // would answer -1: a skin may place a button as far out as it likes.
  const long long scaled = static_cast<long long>(pixels) * toDpi;
  const long long from = fromDpi;
  long long result = (scaled >= 0 ? scaled + from / 2 : scaled - from / 2) / from;
  if (result > INT_MAX) result = INT_MAX;
  if (result < INT_MIN) result = INT_MIN;
  return static_cast<int>(result);
}

}  // namespace sombrel
