#include "screen_robot.h"

#include <cstdio>
#include <cstring>

#include "bar_window.h"
#include "screenshot.h"

namespace {
constexpr char kClassName[] = "QelBarScreenRobot";
constexpr UINT_PTR kStartTimer = 1;
constexpr UINT_PTR kDialogTimer = 2;
constexpr UINT_PTR kLaterTimer = 3;
constexpr int kSkinList = 1029;  // the settings dialog's skin list

HWND VisibleMenu() {
  HWND menu = ::FindWindowA("#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// Pumps this thread's messages for a while, as the bar's own loop would.
void PumpFor(DWORD ms) {
  const DWORD start = ::GetTickCount();
  MSG msg;
  while (::GetTickCount() - start < ms) {
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  }
}

// The plug-in's countdown: the thread's visible top-level window captioned
// "Sombrel: ...", other than the bar.
BOOL CALLBACK FindCountdown(HWND window, LPARAM param) {
  char caption[64] = "";
  ::GetWindowTextA(window, caption, sizeof(caption));
  if (::IsWindowVisible(window) && std::strncmp(caption, "Sombrel", 7) == 0 && std::strchr(caption, ':')) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

HWND Countdown() {
  HWND found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindCountdown, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The thread's visible dialog other than `except`.
struct DialogSearch {
  HWND except;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  char cls[16] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  if (lstrcmpA(cls, "#32770") == 0 && ::IsWindowVisible(window) && window != search->except) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND ThreadDialog(HWND except) {
  DialogSearch search{except, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
}  // namespace

ScreenRobot::ScreenRobot(BarWindow& bar, const ShotOptions& options) : bar_(bar), options_(options) {}

ScreenRobot::~ScreenRobot() {
  if (window_) ::DestroyWindow(window_);
}

bool ScreenRobot::Start() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  ::RegisterClassA(&wc);
  window_ = ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
  if (!window_) return false;
  return ::SetTimer(window_, kStartTimer, 700, nullptr) != 0;
}

LRESULT CALLBACK ScreenRobot::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<ScreenRobot*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ScreenRobot*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  if (self && message == WM_TIMER) {
    self->OnTimer(wParam);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void ScreenRobot::OnTimer(UINT_PTR id) {
  switch (id) {
    case kStartTimer:
      ::KillTimer(window_, kStartTimer);
      RunScreens();
      break;
    case kDialogTimer:
      OnDialogTick();
      break;
    case kLaterTimer:
      OnLaterTick();
      break;
    default:
      break;
  }
}

void ScreenRobot::Saved(const std::string& path, bool saved) const {
  if (saved) std::printf("%s\n", path.c_str());
  std::fflush(stdout);
}

void ScreenRobot::RunScreens() {
  const std::string path = options_.screensDir + "\\qelbar.png";
  Saved(path, SaveWindowPng(bar_.window(), path));
  if (!options_.clickShot.empty()) CaptureDialog(options_.clickShot, [this] { bar_.Click(); });
  if (!options_.settingsShot.empty()) CaptureDialog(options_.settingsShot, [this] { bar_.OpenSettings(); });
  // The settings dialog's About button (control 3) opens the about box.
  if (!options_.aboutShot.empty()) CaptureDialog(options_.aboutShot, [this] { bar_.OpenSettings(); }, 3);
  if (options_.laterShots) RunLaterShots();
  std::fflush(stdout);
  bar_.Close();
}

template <typename Open>
void ScreenRobot::CaptureDialog(const std::string& name, Open open, int pressFirst) {
  dialog_ = DialogShot{};
  dialog_.name = name;
  dialog_.pressFirst = pressFirst;
  // Dispatched by the dialog's own modal loop.
  ::SetTimer(window_, kDialogTimer, 100, nullptr);
  open();
}

void ScreenRobot::OnDialogTick() {
  HWND dialog = ThreadDialog(dialog_.opener);
  if (!dialog) {
    if (++dialog_.ticks > 40) ::KillTimer(window_, kDialogTimer);
    return;
  }
  if (dialog_.pressFirst && !dialog_.opener) {
    // The dialog to capture opens from this one's button, as a user opens it.
    dialog_.opener = dialog;
    ::PostMessageA(dialog, WM_COMMAND, dialog_.pressFirst, 0);
    return;
  }
  HWND hover = options_.hoverControl ? ::GetDlgItem(dialog, options_.hoverControl) : nullptr;
  if (hover && dialog_.hoverTicks == 0) {
    // Rest the cursor on the control, as a user would, so its tip opens.
    RECT r{};
    ::GetWindowRect(hover, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  if (hover && ++dialog_.hoverTicks < 15) return;
  HWND skins = options_.settingsSkin.empty() ? nullptr : ::GetDlgItem(dialog, kSkinList);
  if (skins && !dialog_.skinChosen) {
    // Choose the skin as a user would; the dialog renders its preview and
    // repaints it later, from its own message loop.
    dialog_.skinChosen = true;
    const LRESULT item = ::SendMessageA(skins, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(options_.settingsSkin.c_str()));
    if (item != CB_ERR) {
      ::SendMessageA(skins, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSkinList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(skins));
    }
    return;
  }
  // The picture waits until what the dialog has to repaint is painted.
  if (::GetUpdateRect(dialog, nullptr, FALSE) && ++dialog_.paintTicks < 20) return;
  ::KillTimer(window_, kDialogTimer);
  ::UpdateWindow(dialog);
  ::Sleep(200);
  const std::string path = options_.screensDir + "\\" + dialog_.name + ".png";
  // With a tip open, the picture is the whole screen: the tip lies outside the dialog.
  Saved(path, SaveWindowPng(hover ? ::GetDesktopWindow() : dialog, path));
  // Dismiss it the way a user would answer No: nothing is carried out.
  ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  if (dialog_.opener) ::PostMessageA(dialog_.opener, WM_COMMAND, IDCANCEL, 0);
  dialog_.opener = nullptr;
  dialog_.pressFirst = 0;
}

void ScreenRobot::RunLaterShots() {
  later_ = LaterShot{};
  ::SetTimer(window_, kLaterTimer, 150, nullptr);
  bar_.Click();
  // Counting: a second and a half of it.
  PumpFor(1500);
  HWND countdown = Countdown();
  if (!countdown) return;
  std::string path = options_.screensDir + "\\countdown.png";
  Saved(path, SaveWindowPng(countdown, path));
  // The bar's button again shows it with "Change...".
  bar_.Click();
  PumpFor(600);
  path = options_.screensDir + "\\countdown-change.png";
  Saved(path, SaveWindowPng(countdown, path));
  // Its close box is Cancel: nothing is carried out.
  ::PostMessageA(countdown, WM_CLOSE, 0, 0);
  PumpFor(300);
}

// Right-clicks Turn Off (control 2) on the panel, moves to "In 30 minutes"
// and takes the picture of the panel with its menu, then chooses it.
void ScreenRobot::OnLaterTick() {
  if (++later_.ticks > 100) {
    ::KillTimer(window_, kLaterTimer);
    if (later_.panel) ::EndDialog(later_.panel, IDCANCEL);
    return;
  }
  if (!later_.panel) {
    later_.panel = ThreadDialog(nullptr);
    if (!later_.panel) return;
    RECT r{};
    HWND turnOff = ::GetDlgItem(later_.panel, 2);
    ::GetWindowRect(turnOff, &r);
    ::PostMessageA(turnOff, WM_RBUTTONUP, 0, MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2));
    return;
  }
  HWND menu = VisibleMenu();
  if (!menu) return;
  // The menu's own loop takes the keys: Now, In 5, 15, 30 minutes is four
  // steps down; the picture a few ticks later, when it shows the selection.
  if (later_.steps == 0) {
    for (int i = 0; i < 4; ++i) ::PostMessageA(later_.panel, WM_KEYDOWN, VK_DOWN, 1);
  }
  if (++later_.steps < 4) return;
  ::KillTimer(window_, kLaterTimer);
  RECT panel{}, list{};
  ::GetWindowRect(later_.panel, &panel);
  ::GetWindowRect(menu, &list);
  RECT both{};
  ::UnionRect(&both, &panel, &list);
  const std::string path = options_.screensDir + "\\later-menu.png";
  Saved(path, SaveScreenPng(both, path));
  ::PostMessageA(later_.panel, WM_KEYDOWN, VK_RETURN, 1);
}
