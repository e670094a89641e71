/*
 * Shows a small top-most bar that hosts one plug-in button and passes the user's actions on to it.
 * Create stores the button and makes the window; Proc finds the object behind the window handle,
 * and Handle turns messages into painting, clicks and a menu. The button is borrowed: no reference
 * is added or released here, so it must outlive the window. Destroying the window posts the quit
 * message that ends the thread's loop.
 */
#include "bar_window.h"

#include "sombrel/identity.h"

namespace {
constexpr char kClassName[] = SOMBREL_DEMO_BAR_CLASS;
constexpr UINT kMenuSettings = 100;
constexpr UINT kMenuExit = 101;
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

  // An icon of 32 gives a side of 44 and a bar 176 wide; an icon of 16 gives 28, whose 112 is
  // raised to 160.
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
  return true;
}

LRESULT CALLBACK BarWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<BarWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // Set here because CreateWindowExA hasn't returned yet, while Handle already needs the handle
    // for the messages sent during creation.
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
      // The state is cleared and the capture given up before Click, which may run a dialog's modal
      // loop.
      const bool wasPressed = pressed_;
      pressed_ = false;
      ::ReleaseCapture();
      Repaint();
      // With the capture held, the cursor can be left of or above the window: -5 arrives as 65531,
      // and the signed cast restores it.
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
  // For an icon of 32 the edge runs from 3 to 41, 3 pixels outside the icon's 6 to 38.
  RECT slot = {kPadding - 3, kPadding - 3, kPadding + options_.iconSize + 3, kPadding + options_.iconSize + 3};
  ::DrawEdge(dc, &slot, pressed_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  // The host's draw origin already places the button: Paint gets (0, 0).
  POINT origin = {0, 0};
  if (button_) button_->Paint(dc, &origin, 0);
}

void BarWindow::Click() {
  if (button_) button_->OnClick(0, 0);
}

void BarWindow::OpenSettings() {
  if (button_) button_->ExecCommand(qel::kCommandSettings);
}

void BarWindow::Close() {
  if (window_) ::DestroyWindow(window_);
}

void BarWindow::ShowMenu(POINT screenPoint) {
  // The keyboard opens the menu with (-1, -1), so it is placed at the bar's lower left corner.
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
  // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, and 0 when the menu is
  // dismissed, which matches neither branch.
  const UINT chosen = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, window_, nullptr);
  ::DestroyMenu(menu);
  if (chosen == kMenuSettings) {
    OpenSettings();
  } else if (chosen == kMenuExit) {
    ::DestroyWindow(window_);
  }
}
