#include "bar_window.h"

#include <cstdio>
#include <cstring>

#include "screenshot.h"
#include "sombrel/identity.h"

namespace {
constexpr char kClassName[] = SOMBREL_DEMO_BAR_CLASS;
constexpr UINT kMenuSettings = 100;
constexpr UINT kMenuExit = 101;
constexpr UINT_PTR kScreensTimer = 1;

BarWindow* g_screensBar = nullptr;
std::string g_dialogShot;
int g_dialogTicks = 0;
int g_hoverTicks = 0;
int g_paintTicks = 0;
bool g_skinChosen = false;
constexpr int kSkinList = 1029;  // the settings dialog's skin list
int g_pressFirst = 0;       // a button of the first dialog that opens the one to capture
HWND g_opener = nullptr;    // that first dialog, once the button is pressed

// The later pictures: the panel, then its menu, then the countdown.
HWND g_laterPanel = nullptr;
int g_laterTicks = 0;
int g_laterSteps = 0;
std::string g_laterDir;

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

BOOL CALLBACK FindDialog(HWND window, LPARAM param);

// Right-clicks Turn Off (control 2) on the panel, moves to "In 30 minutes"
// and takes the picture of the panel with its menu, then chooses it.
void CALLBACK OnLaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (++g_laterTicks > 100) {
    ::KillTimer(nullptr, id);
    if (g_laterPanel) ::EndDialog(g_laterPanel, IDCANCEL);
    return;
  }
  if (!g_laterPanel) {
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&g_laterPanel));
    if (!g_laterPanel) return;
    RECT r{};
    HWND turnOff = ::GetDlgItem(g_laterPanel, 2);
    ::GetWindowRect(turnOff, &r);
    ::PostMessageA(turnOff, WM_RBUTTONUP, 0, MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2));
    return;
  }
  HWND menu = VisibleMenu();
  if (!menu) return;
  // The menu's own loop takes the keys: Now, In 5, 15, 30 minutes is four
  // steps down; the picture a few ticks later, when it shows the selection.
  if (g_laterSteps == 0) {
    for (int i = 0; i < 4; ++i) ::PostMessageA(g_laterPanel, WM_KEYDOWN, VK_DOWN, 1);
  }
  if (++g_laterSteps < 4) return;
  ::KillTimer(nullptr, id);
  RECT panel{}, list{};
  ::GetWindowRect(g_laterPanel, &panel);
  ::GetWindowRect(menu, &list);
  RECT both{};
  ::UnionRect(&both, &panel, &list);
  std::string path = g_laterDir + "\\later-menu.png";
  if (SaveScreenPng(both, path)) std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  ::PostMessageA(g_laterPanel, WM_KEYDOWN, VK_RETURN, 1);
}

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  char cls[16] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  if (lstrcmpA(cls, "#32770") == 0 && ::IsWindowVisible(window) && window != g_opener) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

bool BarWindow::Create(qel::IQelButton* button) {
  button_ = button;
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  ::RegisterClassA(&wc);

  const int side = options_.iconSize + 2 * kPadding;
  // Room for a few slots, as on a real bar; the plug-in has the first.
  RECT r = {0, 0, side * 4 < 160 ? 160 : side * 4, side};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int w = r.right - r.left, h = r.bottom - r.top;
  window_ = ::CreateWindowExA(exStyle, kClassName, "qelbar - Sombrel demo", style, work.right - w - 16, work.bottom - h - 16, w, h,
                              nullptr, nullptr, wc.hInstance, this);
  if (!window_) return false;
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  if (!options_.screensDir.empty()) ::SetTimer(window_, kScreensTimer, 700, nullptr);
  return true;
}

LRESULT CALLBACK BarWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<BarWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<BarWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT BarWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(window_, &ps);
      Paint(dc);
      ::EndPaint(window_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      ::SetCapture(window_);
      Repaint();
      return 0;
    case WM_LBUTTONUP: {
      const bool wasPressed = pressed_;
      pressed_ = false;
      ::ReleaseCapture();
      Repaint();
      POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT client{};
      ::GetClientRect(window_, &client);
      if (wasPressed && ::PtInRect(&client, pt)) Click();
      return 0;
    }
    case WM_CONTEXTMENU: {
      POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ShowMenu(pt);
      return 0;
    }
    case WM_HOTKEY:
      Click();
      return 0;
    case WM_TIMER:
      if (wParam == kScreensTimer) {
        ::KillTimer(window_, kScreensTimer);
        RunScreens();
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(window_, message, wParam, lParam);
  }
}

void BarWindow::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(window_, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT slot = {kPadding - 3, kPadding - 3, kPadding + options_.iconSize + 3, kPadding + options_.iconSize + 3};
  ::DrawEdge(dc, &slot, pressed_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  // The host's draw origin already places the button: Paint gets (0, 0).
  POINT origin = {0, 0};
  if (button_) button_->Paint(dc, &origin, 0);
}

void BarWindow::Click() {
  if (button_) button_->OnClick(0, 0);
}

void BarWindow::ShowMenu(POINT screenPoint) {
  if (screenPoint.x == -1 && screenPoint.y == -1) {
    RECT r{};
    ::GetWindowRect(window_, &r);
    screenPoint = {r.left, r.bottom};
  }
  HMENU menu = ::CreatePopupMenu();
  // "\x85" is the ellipsis in the ANSI code page.
  ::AppendMenuA(menu, MF_STRING, kMenuSettings, "Settings\x85");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, kMenuExit, "Exit");
  ::SetForegroundWindow(window_);
  const UINT chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, window_, nullptr);
  ::DestroyMenu(menu);
  if (chosen == kMenuSettings && button_) {
    button_->ExecCommand(qel::kCommandSettings);
  } else if (chosen == kMenuExit) {
    ::DestroyWindow(window_);
  }
}

void CALLBACK BarWindow::OnDialogTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) {
    if (++g_dialogTicks > 40) ::KillTimer(nullptr, id);
    return;
  }
  if (g_pressFirst && !g_opener) {
    // The dialog to capture opens from this one's button, as a user opens it.
    g_opener = dialog;
    ::PostMessageA(dialog, WM_COMMAND, g_pressFirst, 0);
    return;
  }
  const BarOptions& options = g_screensBar->options_;
  HWND hover = options.hoverControl ? ::GetDlgItem(dialog, options.hoverControl) : nullptr;
  if (hover && g_hoverTicks == 0) {
    // Rest the cursor on the control, as a user would, so its tip opens.
    RECT r{};
    ::GetWindowRect(hover, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  if (hover && ++g_hoverTicks < 15) return;
  HWND skins = options.settingsSkin.empty() ? nullptr : ::GetDlgItem(dialog, kSkinList);
  if (skins && !g_skinChosen) {
    // Choose the skin as a user would; the dialog renders its preview and
    // repaints it later, from its own message loop.
    g_skinChosen = true;
    const LRESULT item = ::SendMessageA(skins, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(options.settingsSkin.c_str()));
    if (item != CB_ERR) {
      ::SendMessageA(skins, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSkinList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(skins));
    }
    return;
  }
  // The picture waits until what the dialog has to repaint is painted.
  if (::GetUpdateRect(dialog, nullptr, FALSE) && ++g_paintTicks < 20) return;
  ::KillTimer(nullptr, id);
  ::UpdateWindow(dialog);
  ::Sleep(200);
  std::string path = options.screensDir + "\\" + g_dialogShot + ".png";
  // With a tip open, the picture is the whole screen: the tip lies outside the dialog.
  if (SaveWindowPng(hover ? ::GetDesktopWindow() : dialog, path)) std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  // Dismiss it the way a user would answer No: nothing is carried out.
  ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  if (g_opener) ::PostMessageA(g_opener, WM_COMMAND, IDCANCEL, 0);
  g_opener = nullptr;
  g_pressFirst = 0;
}

template <typename Open>
void BarWindow::CaptureDialog(const std::string& name, Open open, int pressFirst) {
  g_screensBar = this;
  g_pressFirst = pressFirst;
  g_opener = nullptr;
  g_dialogShot = name;
  g_dialogTicks = 0;
  g_hoverTicks = 0;
  g_paintTicks = 0;
  g_skinChosen = false;
  // A thread timer: dispatched by the dialog's own modal loop.
  ::SetTimer(nullptr, 0, 100, OnDialogTimer);
  open();
}

void BarWindow::RunScreens() {
  std::string path = options_.screensDir + "\\qelbar.png";
  if (SaveWindowPng(window_, path)) std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  if (!options_.clickShot.empty()) CaptureDialog(options_.clickShot, [this] { Click(); });
  if (!options_.settingsShot.empty() && button_) {
    CaptureDialog(options_.settingsShot, [this] { button_->ExecCommand(qel::kCommandSettings); });
  }
  if (!options_.aboutShot.empty() && button_) {
    // The settings dialog's About button (control 3) opens the about box.
    CaptureDialog(options_.aboutShot, [this] { button_->ExecCommand(qel::kCommandSettings); }, 3);
  }
  if (options_.laterShots && button_) RunLaterShots();
  std::fflush(stdout);
  ::DestroyWindow(window_);
}

void BarWindow::RunLaterShots() {
  g_laterPanel = nullptr;
  g_laterTicks = 0;
  g_laterSteps = 0;
  g_laterDir = options_.screensDir;
  ::SetTimer(nullptr, 0, 150, OnLaterTimer);
  Click();
  // Counting: a second and a half of it.
  PumpFor(1500);
  HWND countdown = Countdown();
  if (!countdown) return;
  std::string path = options_.screensDir + "\\countdown.png";
  if (SaveWindowPng(countdown, path)) std::printf("%s\n", path.c_str());
  // The bar's button again shows it with "Change...".
  Click();
  PumpFor(600);
  path = options_.screensDir + "\\countdown-change.png";
  if (SaveWindowPng(countdown, path)) std::printf("%s\n", path.c_str());
  std::fflush(stdout);
  // Its close box is Cancel: nothing is carried out.
  ::PostMessageA(countdown, WM_CLOSE, 0, 0);
  PumpFor(300);
}
