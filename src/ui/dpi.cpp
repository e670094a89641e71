#include "ui/dpi.h"

#include <atomic>
#include <climits>

#include "ui/handle.h"

namespace sombrel {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up once: user32 stays loaded for the life of any process with
// windows. An atomic rather than a function-local static, whose guard would
// bring the C++ runtime's locks into the library; two first callers at once
// both look it up and store the same address.
GetDpiForWindowFn DpiForWindowFunction() {
  static std::atomic<bool> known{false};
  static std::atomic<GetDpiForWindowFn> function{nullptr};
  if (!known.load(std::memory_order_acquire)) {
    HMODULE user = ::GetModuleHandleA("user32.dll");
    function.store(user ? reinterpret_cast<GetDpiForWindowFn>(
                              reinterpret_cast<void*>(::GetProcAddress(user, "GetDpiForWindow")))
                        : nullptr,
                   std::memory_order_relaxed);
    known.store(true, std::memory_order_release);
  }
  return function.load(std::memory_order_relaxed);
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
