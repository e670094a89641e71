#include "power/countdown_window.h"

#include <commctrl.h>

#include <new>

#include "countdown_text.h"
#include "power/later_clock.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/dpi.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"
#include "ui/text.h"
#include "ui/window_accessible.h"
#include "ui/window_class.h"

namespace sombrel {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// On top of everything, and on the taskbar and in Alt+Tab, so that the
// keyboard can reach it although it never takes the focus by itself.
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

// Sizes for 96 DPI.
constexpr int kMargin = 11;
constexpr int kGapBetween = 6;
constexpr int kMinimumWidth = 260;
constexpr int kButtonMinimumWidth = 75;
constexpr int kButtonPadding = 10;
constexpr int kButtonHeight = 23;

// The countdown as a screen reader sees it: an alert named by the window's
// caption, "Sombrel: Turn Off in 14 minutes".
class CCountdownAccessible : public CWindowAccessible {
 public:
  explicit CCountdownAccessible(HWND window) : CWindowAccessible(window) {}

 protected:
  LONG Role() const override { return ROLE_SYSTEM_ALERT; }
};

LOGFONTA MessageFont() {
  NONCLIENTMETRICSA metrics{};
  // The size every version of the system answers.
  const UINT size = static_cast<UINT>(offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA));
  metrics.cbSize = size;
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &metrics, 0)) return metrics.lfMessageFont;
  LOGFONTA font{};
  if (!::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font)) {
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
  }
  return font;
}

SIZE TextSize(HWND window, HFONT font, const char* text) {
  SIZE size{0, 0};
  WindowDc dc(window);
  if (!dc) return size;
  SelectionScope selected(dc.get(), font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc.get(), &metrics);
  if (!::GetTextExtentPoint32A(dc.get(), text, lstrlenA(text), &size)) size.cx = 0;
  size.cy = metrics.tmHeight;
  return size;
}

// The widest of the names the caption will show, in the caption's font.
int CaptionTextWidth(HWND window, HMODULE strings, const char* label) {
  NONCLIENTMETRICSA metrics{};
  const UINT size = static_cast<UINT>(offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA));
  metrics.cbSize = size;
  if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &metrics, 0)) return 0;
  UniqueFont font(::CreateFontIndirectA(&metrics.lfCaptionFont));
  int widest = 0;
  for (ULONGLONG left : {888 * 60 * 1000ull, 60 * 1000ull, 0ull}) {
    char name[300];
    CountdownName(strings, label, left, name, sizeof(name));
    const SIZE extent = TextSize(window, font.get(), name);
    if (extent.cx > widest) widest = extent.cx;
  }
  return widest;
}

const ActionRow* RowOf(DWORD action) {
  const ActionRow* row = FindActionRow(action);
  return row && (row->flag & kActionFlags) ? row : nullptr;
}

}  // namespace

CCountdownWindow::CCountdownWindow(ICountdownOwner* owner, HMODULE strings)
    : owner_(owner), strings_(strings ? strings : PluginModule()) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CCountdownWindow::WindowProc;
  wc.hInstance = PluginModule();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kClassName;
  if (!IsWindowClassRecorded(PluginModule(), kClassName)) RegisterWindowClassOnce(wc);
}

// The window goes while the fonts its controls use are still there.
CCountdownWindow::~CCountdownWindow() { DestroyOwnWindow(); }

bool CCountdownWindow::Start(HWND owner, DWORD action, ULONGLONG deadline) {
  if (window() || !RowOf(action)) return false;
  action_ = action;
  deadline_ = deadline;
  const LaterClock& clock = CurrentLaterClock();
  lastWall_ = clock.wallTime();
  lastTick_ = clock.tick();
  if (!::CreateWindowExA(kExStyle, kClassName, "Sombrel", kStyle, 0, 0, 0, 0, owner, nullptr, PluginModule(), this))
    return false;
  if (!MakeControls() || !::SetTimer(window(), kTimer, clock.period ? clock.period : 1, nullptr)) {
    DestroyOwnWindow();
    return false;
  }
  ShowTexts(deadline_ > lastWall_ ? deadline_ - lastWall_ : 0);
  Layout(true);
  ::ShowWindow(window(), SW_SHOWNOACTIVATE);
  // A countdown started in its last minute says so at once; the end is the
  // first look's, after Start has returned.
  if (deadline_ <= lastWall_ || deadline_ - lastWall_ <= 60 * 1000) {
    lastMinuteSaid_ = true;
    CResourceString notice;
    ::SetDlgItemTextA(window(), IDC_COUNTDOWN_NOTICE, notice.LoadText(strings_, IDS_COUNTDOWN_LAST_MINUTE));
  }
  return true;
}

bool CCountdownWindow::MakeControls() {
  const HWND window = this->window();
  HMODULE instance = PluginModule();
  const ActionRow* row = RowOf(action_);
  CResourceString label, text;
  CopyText(label_, label.LoadText(strings_, row->labelId));
  char head[300] = "";
  FillIn(text.LoadText(strings_, IDS_COUNTDOWN_HEAD), label_, "", head, sizeof(head));
  struct Control {
    int id;
    const char* className;
    DWORD style;
    UINT textId;
  } const controls[] = {
      {IDC_COUNTDOWN_HEAD, "STATIC", SS_LEFT | SS_NOPREFIX, 0},
      {IDC_COUNTDOWN_TIME, "STATIC", SS_LEFT | SS_NOPREFIX, 0},
      {IDC_COUNTDOWN_NOTICE, "STATIC", SS_LEFT | SS_NOPREFIX, 0},
      // Tab order is creation order.
      {IDC_COUNTDOWN_CHANGE, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDS_COUNTDOWN_CHANGE},
      {IDC_COUNTDOWN_NOW, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, row->nowId},
      {IDC_COUNTDOWN_CANCEL, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDS_COUNTDOWN_CANCEL},
  };
  for (const Control& c : controls) {
    const char* caption = c.id == IDC_COUNTDOWN_HEAD ? head : c.textId ? text.LoadText(strings_, c.textId) : "";
    // "Change..." only once the bar's button asked for the countdown.
    const DWORD visible = c.id == IDC_COUNTDOWN_CHANGE ? 0 : WS_VISIBLE;
    HWND control = ::CreateWindowExA(0, c.className, caption, WS_CHILD | visible | c.style, 0, 0, 0, 0, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    if (!control) return false;
    if (c.textId && !::SetWindowSubclass(control, &CCountdownWindow::ButtonKeys, 0, 0)) return false;
  }
  focus_ = control(IDC_COUNTDOWN_CANCEL);
  return true;
}

void CCountdownWindow::MakeFonts(UINT dpi) {
  LOGFONTA font = MessageFont();
  // The system's metrics are for the screen's DPI; the window may have its own.
  font.lfHeight = ScaleBetweenDpis(font.lfHeight, WindowDpi(nullptr), dpi);
  textFont_.reset(::CreateFontIndirectA(&font));
  font.lfHeight = font.lfHeight * 9 / 4;
  font.lfWeight = FW_BOLD;
  timeFont_.reset(::CreateFontIndirectA(&font));
  dpi_ = dpi;
}

void CCountdownWindow::Layout(bool place) {
  const HWND window = this->window();
  const UINT dpi = WindowDpi(window);
  if (!textFont_ || dpi != dpi_) MakeFonts(dpi);
  auto px = [dpi](int pixels96) { return ScaleToDpi(pixels96, dpi); };
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    HFONT font = ::GetDlgCtrlID(child) == IDC_COUNTDOWN_TIME ? timeFont_.get() : textFont_.get();
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  // The buttons fit their texts, whatever the language.
  int widths[3] = {};
  int buttonHeight = px(kButtonHeight);
  int row = 0;
  for (int i = 0; i < 3; ++i) {
    HWND button = control(kButtonIds[i]);
    if (kButtonIds[i] == IDC_COUNTDOWN_CHANGE && !changeShown_) continue;
    char text[200] = "";
    ::GetWindowTextA(button, text, sizeof(text));
    const SIZE size = TextSize(window, textFont_.get(), text);
    widths[i] = size.cx + 2 * px(kButtonPadding);
    if (widths[i] < px(kButtonMinimumWidth)) widths[i] = px(kButtonMinimumWidth);
    if (size.cy + px(8) > buttonHeight) buttonHeight = size.cy + px(8);
    row += widths[i] + (row ? px(kGapBetween) : 0);
  }
  const SIZE line = TextSize(window, textFont_.get(), "Xg");
  const SIZE big = TextSize(window, timeFont_.get(), "0:00:00");
  char notice[300] = "";
  ::GetWindowTextA(control(IDC_COUNTDOWN_HEAD), notice, sizeof(notice));
  const SIZE head = TextSize(window, textFont_.get(), notice);
  int width = px(kMinimumWidth);
  // The caption holds the name whole, beside the icon and the caption's
  // buttons: the longest it gets, in minutes or in the last one.
  const int captionRoom = CaptionTextWidth(window, strings_, label_) + 5 * ::GetSystemMetrics(SM_CXSIZE);
  if (captionRoom > width) width = captionRoom;
  if (row + 2 * px(kMargin) > width) width = row + 2 * px(kMargin);
  if (head.cx + 2 * px(kMargin) > width) width = head.cx + 2 * px(kMargin);
  const int inner = width - 2 * px(kMargin);

  int y = px(kMargin);
  ::MoveWindow(control(IDC_COUNTDOWN_HEAD), px(kMargin), y, inner, line.cy, FALSE);
  y += line.cy + px(2);
  ::MoveWindow(control(IDC_COUNTDOWN_TIME), px(kMargin), y, inner, big.cy, FALSE);
  y += big.cy + px(4);
  // Room for two lines: the longest notice wraps in some languages.
  ::MoveWindow(control(IDC_COUNTDOWN_NOTICE), px(kMargin), y, inner, 2 * line.cy, FALSE);
  y += 2 * line.cy + px(8);
  // "Change..." on the left, the action and Cancel on the right.
  int x = width - px(kMargin);
  for (int i = 2; i >= 0; --i) {
    if (!widths[i]) continue;
    const int left = kButtonIds[i] == IDC_COUNTDOWN_CHANGE ? px(kMargin) : x - widths[i];
    ::MoveWindow(control(kButtonIds[i]), left, y, widths[i], buttonHeight, FALSE);
    x = left - px(kGapBetween);
  }
  const int height = y + buttonHeight + px(kMargin);

  RECT frame{0, 0, width, height};
  ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const int outerWidth = frame.right - frame.left;
  const int outerHeight = frame.bottom - frame.top;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  int left = 0, top = 0;
  if (place) {
    // The corner of the work area beside the bar's screen, where the
    // taskbar's notices appear too.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    HWND bar = ::GetWindow(window, GW_OWNER);
    RECT work{};
    if (::GetMonitorInfoA(::MonitorFromWindow(bar ? bar : window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
      work = monitor.rcWork;
    } else {
      ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    }
    left = work.right - outerWidth - px(kMargin);
    top = work.bottom - outerHeight - px(kMargin);
  } else {
    // Grown or shrunk about its bottom right corner, which stays by the
    // work area's.
    RECT now{};
    ::GetWindowRect(window, &now);
    left = now.right - outerWidth;
    top = now.bottom - outerHeight;
  }
  ::SetWindowPos(window, nullptr, left, top, outerWidth, outerHeight, flags);
  // The controls were moved without a repaint; the window clips them out of
  // its own.
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CCountdownWindow::Look() {
  const LaterClock& clock = CurrentLaterClock();
  const ULONGLONG wall = clock.wallTime();
  const ULONGLONG tick = clock.tick();
  // Not looked at for a while: the machine slept, or the clock was set on.
  const bool gap = woke_ || tick - lastTick_ > kGap || (wall > lastWall_ && wall - lastWall_ > kGap);
  woke_ = false;
  lastWall_ = wall;
  lastTick_ = tick;
  if (!nowPressed_ && !graceUntil_ && gap && wall >= deadline_) {
    // The time passed where no one could see it: shown first, for a while.
    graceUntil_ = tick + kGrace;
    BringToFront(IDS_COUNTDOWN_WOKE);
  }
  const bool due = nowPressed_ || (graceUntil_ ? tick >= graceUntil_ : wall >= deadline_);
  if (due) {
    // The owner may end the countdown in there: nothing of it is touched after.
    if (owner_->CountdownDue(action_)) return;
    ShowTexts(0);
    return;
  }
  const ULONGLONG left = graceUntil_ ? graceUntil_ - tick : deadline_ - wall;
  ShowTexts(left);
  if (!graceUntil_ && !lastMinuteSaid_ && left <= 60 * 1000) {
    lastMinuteSaid_ = true;
    BringToFront(IDS_COUNTDOWN_LAST_MINUTE);
  }
}

void CCountdownWindow::ShowTexts(ULONGLONG left) {
  char time[32];
  FormatTimeLeft(left, time, sizeof(time));
  if (lstrcmpA(time, shownTime_) != 0) {
    CopyText(shownTime_, time);
    ::SetDlgItemTextA(window(), IDC_COUNTDOWN_TIME, time);
  }
  // The name changes once a minute: a reader is not told every second.
  char name[300];
  CountdownName(strings_, label_, left, name, sizeof(name));
  if (lstrcmpA(name, shownName_) != 0) {
    CopyText(shownName_, name);
    ::SetWindowTextA(window(), name);
  }
}

void CCountdownWindow::BringToFront(UINT noticeId) {
  const HWND window = this->window();
  CResourceString notice;
  ::SetDlgItemTextA(window, IDC_COUNTDOWN_NOTICE, notice.LoadText(strings_, noticeId));
  // In front, restored if it was minimised, but the focus stays where the
  // user is typing. Some systems (Wine) activate a window they restore all
  // the same: the window that had the focus gets it back.
  if (::IsIconic(window)) {
    const HWND active = ::GetForegroundWindow();
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    if (active && active != window && ::GetForegroundWindow() == window) ::SetForegroundWindow(active);
  }
  ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FLASHWINFO flash{sizeof(flash), window, FLASHW_CAPTION | FLASHW_TRAY, 3, 0};
  ::FlashWindowEx(&flash);
  ::NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, CHILDID_SELF);
}

void CCountdownWindow::SetStrings(HMODULE strings) { strings_ = strings ? strings : PluginModule(); }

bool CCountdownWindow::ShowFromBar() {
  const HWND window = this->window();
  if (!window) return false;
  if (!changeShown_) {
    changeShown_ = true;
    ::ShowWindow(control(IDC_COUNTDOWN_CHANGE), SW_SHOWNA);
    Layout(false);
  }
  // Asked for by a click: now it may take the focus.
  ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOW);
  ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(window);
  focus_ = control(IDC_COUNTDOWN_CANCEL);
  ::SetFocus(focus_);
  return true;
}

void CCountdownWindow::OnCommand(int id) {
  switch (id) {
    case IDC_COUNTDOWN_CANCEL:
      owner_->CountdownCancelled();
      return;
    case IDC_COUNTDOWN_NOW:
      nowPressed_ = true;
      Look();
      return;
    case IDC_COUNTDOWN_CHANGE:
      owner_->CountdownChange();
      return;
    default:
      return;
  }
}

LRESULT CCountdownWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = this->window();
  switch (message) {
    case WM_DESTROY:
      // Nothing is carried out once the window goes, whoever destroys it (the
      // owner, or the host's window taking its owned windows along).
      ::KillTimer(window, kTimer);
      break;
    case WM_TIMER:
      if (wParam != kTimer) break;
      Look();
      return 0;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) {
        woke_ = true;
        Look();
      }
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      // The close box and Alt+F4 are Cancel: nothing is done unseen.
      owner_->CountdownCancelled();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && focus_) ::SetFocus(focus_);
      return 0;
    case WM_SETFOCUS:
      if (focus_) ::SetFocus(focus_);
      return 0;
    case WM_DPICHANGED: {
      // Moved to another screen: where the system suggests, then laid out
      // anew at that screen's DPI.
      if (const RECT* suggested = reinterpret_cast<const RECT*>(lParam)) {
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Layout(false);
      return 0;
    }
    case WM_GETOBJECT:
      if (static_cast<LONG>(static_cast<DWORD>(lParam)) == static_cast<LONG>(OBJID_CLIENT)) {
        if (const LRESULT answer =
                CWindowAccessible::AnswerGetObject(new (std::nothrow) CCountdownAccessible(window), wParam, lParam))
          return answer;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace sombrel
