// The first tip of a new panel: in a panel just opened by a click, the
// cursor has come to rest on Turn Off (which makes the tip's window and
// starts its delay), rests there for most of the delay, and the delay's
// timer fires; timed from then until the tip is shown and painted, which is
// what the user waits for.
// Floor: a topmost popup of the tip's size and place, made beforehand as the
// tip's window is, shown and painted. Each sample opens a new panel for
// either side, so both run beside an open panel; neither times the opening.
// A second line, without a goal, times that popup given the tip's own shape
// (its window region) against the plain one: what the window system charges
// for the shape alone, before anything of ours.
#include <windows.h>

#include <new>

#include "alloc_counter.h"
#include "bench_host.h"
#include "bench_runner.h"
#include "cases.h"
#include "core/shutdown_btn.h"
#include "idle_owner.h"
#include "imaging/wic_decoder.h"
#include "power/shutdown_action.h"
#include "sombrel/identity.h"
#include "tooltip/rich_tooltip.h"

namespace bench {
namespace {

constexpr char kTipClass[] = SOMBREL_TOOLTIP_CLASS;
constexpr char kPopupClass[] = "SombrelBenchPopup";

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// The Turn Off tip, opened: the ticks from its timer until it is painted,
// and its window's place and shape (when `shape` is given); 0 if it did not
// open.
long long OpenTip(HWND panel, RECT* placed, HRGN shape = nullptr) {
  HWND button = ::GetDlgItem(panel, static_cast<int>(sombrel::kTurnOff));
  RECT client{};
  if (!button || !::GetClientRect(button, &client)) return 0;
  POINT centre{client.right / 2, client.bottom / 2};
  POINT screen = centre;
  ::ClientToScreen(button, &screen);
  // The tip opens only where the cursor still is when the delay ends.
  ::SetCursorPos(screen.x, screen.y);
  ::SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
  // The cursor rests through the first 300 ms of the 500 ms delay, as a
  // user's does; what the tip does meanwhile is not waited for.
  const DWORD resting = ::GetTickCount();
  while (::GetTickCount() - resting < 300) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  HWND tip = ::FindWindowA(kTipClass, nullptr);
  long long ticks = 0;
  if (tip) {
    const long long allocations = AllocationCount();
    const long decodes = sombrel::DecodedImageCount();
    const long long start = Ticks();
    // What the delay's timer does when it fires.
    ::SendMessageA(tip, WM_TIMER, sombrel::CRichToolTip::kInitialTimer, 0);
    ::UpdateWindow(tip);
    ticks = Ticks() - start;
    g_ownAllocations += AllocationCount() - allocations;
    g_ownDecodes += sombrel::DecodedImageCount() - decodes;
  }
  ::SetCursorPos(0, 0);
  if (!tip || !::IsWindowVisible(tip) || !::GetWindowRect(tip, placed)) return 0;
  if (shape && ::GetWindowRgn(tip, shape) == ERROR) return 0;
  return ticks;
}

long long OpenPopup(const RECT& place) {
  HWND popup = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, ::GetModuleHandleA(nullptr), nullptr);
  if (!popup) return 0;
  const long long start = Ticks();
  ::SetWindowPos(popup, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ::UpdateWindow(popup);
  const long long ticks = Ticks() - start;
  ::DestroyWindow(popup);
  return ticks;
}

// The same popup with the tip's region, shaped and placed while hidden as
// the tip is, then shown and painted.
long long OpenShapedPopup(const RECT& place, HRGN shape) {
  HWND popup = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, ::GetModuleHandleA(nullptr), nullptr);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  if (!popup || !region || ::CombineRgn(region, shape, nullptr, RGN_COPY) == ERROR ||
      !::SetWindowRgn(popup, region, FALSE)) {
    if (region) ::DeleteObject(region);
    if (popup) ::DestroyWindow(popup);
    return 0;
  }
  ::SetWindowPos(popup, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOREDRAW);
  const long long start = Ticks();
  ::ShowWindow(popup, SW_SHOWNOACTIVATE);
  ::UpdateWindow(popup);
  const long long ticks = Ticks() - start;
  ::DestroyWindow(popup);
  return ticks;
}

}  // namespace

void RunFirstTipCases() {
  const char* name = "tooltip/first-tip/cold";
  const char* shapeName = "tooltip/first-tip/shape-alone";
  if (!Selected(name) && !Selected(shapeName)) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = PopupProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hbrBackground = ::GetSysColorBrush(COLOR_INFOBK);
  wc.lpszClassName = kPopupClass;
  ::RegisterClassA(&wc);

  IdleOwner owner;
  BenchHost host(owner.window());
  auto* button = new (std::nothrow) sombrel::CShutdownBtn();
  if (!button) return Fail(name, "no button");
  RECT place{};
  HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
  // One new panel per sample; `inPanel` runs in it and returns what it timed.
  auto inNewPanel = [&](auto inPanel) {
    long long ticks = 0;
    owner.Arm([&](HWND panel) { ticks = inPanel(panel); });
    button->OnClick(0, 0);
    return ticks;
  };
  if (!SetUpButton(button, &host, sombrel::kActionFlags, nullptr) ||
      !shape || inNewPanel([&](HWND panel) { return OpenTip(panel, &place, shape); }) <= 0) {
    Fail(name, "the Turn Off tip did not open");
  } else {
    if (Selected(name)) {
      Compare({name, "a topmost popup of its size, shown and painted", 1.2, 0, true, true},
              SelfTimed([&] { return inNewPanel([&](HWND panel) { return OpenTip(panel, &place); }); }),
              SelfTimed([&] { return inNewPanel([&](HWND) { return OpenPopup(place); }); }));
    }
    // Nothing of ours is timed: no allocations or decodes of ours to count.
    if (Selected(shapeName)) {
      Compare({shapeName, "the same popup without the tip's shape", 0, 0, true, true},
              SelfTimed([&] { return inNewPanel([&](HWND) { return OpenShapedPopup(place, shape); }); }),
              SelfTimed([&] { return inNewPanel([&](HWND) { return OpenPopup(place); }); }));
    }
  }
  if (shape) ::DeleteObject(shape);
  button->SetHost(nullptr);
  button->Release();
}

}  // namespace bench
