/*
 * Builds a popup window whose child tools feed their messages to a real CRichToolTip, and logs
 * what arrives with its times so that tests can judge the timing afterwards. The window procedures
 * are static and reach the host through g_host, which the constructor sets before it creates a
 * window, so one host may live at a time. Moves pass through ToolProc into the tip, and the tip's
 * showing and hiding comes back through TipProc once WatchTip has installed it.
 */
#include "tooltip/tooltip_harness.h"

#include <commctrl.h>
#include <windowsx.h>

#include "support/dialog_driver.h"

namespace tooltip_test {
namespace {

constexpr char kParentClass[] = "TooltipTestParent";
constexpr char kToolClass[] = "TooltipTestTool";
constexpr UINT_PTR kLeaveTimer = 7;
ToolHost* g_host = nullptr;

void FillClient(HWND window, HDC dc, COLORREF colour) {
  RECT r{};
  ::GetClientRect(window, &r);
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void RegisterTestClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  WNDCLASSA existing;
  // The class stays registered after a host is gone, so a later host in the same process finds it
  // here; registering the name again would fail.
  if (!::GetClassInfoA(wc.hInstance, name, &existing)) ::RegisterClassA(&wc);
}

}  // namespace

void ConfigureLikeThePanel(CRichToolTip& tip) {
  tip.SetNotifyWindow(false);
  tip.SetTrackingFlags(CRichToolTip::kTrackSticky);
  tip.SetPlacement(1);
  tip.SetDelay(TTDT_INITIAL, 500);
  tip.SetDelay(TTDT_AUTOPOP, 10000);
  tip.SetMaxTextWidth(300);
  // All bits are cleared and 0x105 is set, so the previous defaults leave no trace: an initial
  // 0x27 becomes exactly 0x105.
  tip.ChangeStyles(0x105, 0xFFFFFFFFu);
}

ToolHost::ToolHost(int x, int y, int width, int height) {
  RegisterTestClass(kParentClass, &ToolHost::ParentProc);
  RegisterTestClass(kToolClass, &ToolHost::ToolProc);
  g_host = this;
  parent_ = ::CreateWindowExA(0, kParentClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr);
  ::SetForegroundWindow(parent_);
  ::SetActiveWindow(parent_);
  tip_ = std::make_unique<CRichToolTip>(::GetModuleHandleA(nullptr));
  tip_->Create(parent_, 1);
  ConfigureLikeThePanel(*tip_);
  ::UpdateWindow(parent_);
}

ToolHost::~ToolHost() {
  // The tip goes first, while g_host is still set, so that TipProc can pass the window's last
  // messages on to the tip's own procedure.
  tip_.reset();
  if (parent_) ::DestroyWindow(parent_);
  g_host = nullptr;
  testing_support::PumpMessages(10);
}

HWND ToolHost::AddToolWindow(const RECT& rect) {
  HWND tool = ::CreateWindowExA(0, kToolClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent_, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  ::UpdateWindow(tool);
  return tool;
}

LRESULT CALLBACK ToolHost::ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      FillClient(window, reinterpret_cast<HDC>(wParam), kParentColour);
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (g_host) g_host->received.push_back({message, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ToolHost::ToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_host && g_host->tip_) {
    MSG msg{window, message, wParam, lParam, 0, {0, 0}};
    if (message == WM_MOUSEMOVE) {
      msg.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ClientToScreen(window, &msg.pt);
      // Polled as the panel's buttons do: a tip covering the tool is not a
      // leave.
      ::SetTimer(window, kLeaveTimer, 50, nullptr);
    }
    auto& moves = g_host->moves;
    // Windows can send WM_MOUSEMOVE without the cursor having moved, so a move counts only if its
    // screen position differs from the last one logged.
    const bool newMove = message == WM_MOUSEMOVE && (moves.empty() || moves.back().point.x != msg.pt.x ||
                                                     moves.back().point.y != msg.pt.y);
    // Read before forwarding, because ForwardMessage can open or close the tip within the call;
    // the two readings together show what this move did.
    const bool openBefore = g_host->tip_->IsOpen();
    g_host->tip_->ForwardMessage(msg);
    if (newMove) {
      moves.push_back({static_cast<DWORD>(::GetMessageTime()), msg.pt, openBefore, g_host->tip_->IsOpen()});
    }
  }
  if (message == WM_TIMER && wParam == kLeaveTimer) {
    RECT rect{};
    POINT cursor{};
    ::GetWindowRect(window, &rect);
    ::GetCursorPos(&cursor);
    HWND under = ::WindowFromPoint(cursor);
    char name[64] = "";
    if (under) ::GetClassNameA(under, name, sizeof(name));
    // A leave means the cursor is outside the rectangle, or over a window that is neither this
    // tool nor of the tip's class. The posted WM_MOUSELEAVE comes back through this procedure and
    // so reaches the tip.
    if (!::PtInRect(&rect, cursor) || (under != window && ::lstrcmpA(name, CRichToolTip::kClassName) != 0)) {
      ::KillTimer(window, kLeaveTimer);
      ::PostMessageA(window, WM_MOUSELEAVE, 0, 0);
    }
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    FillClient(window, reinterpret_cast<HDC>(wParam), kToolColour);
    return 1;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void ToolHost::WatchTip() {
  HWND window = tip_->window();
  if (!window) return;
  // Call once for each tip window: a second call would store TipProc as its own predecessor, and
  // it would then call itself without end.
  tipProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolHost::TipProc)));
}

LRESULT CALLBACK ToolHost::TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_host || !g_host->tipProc_) return ::DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    // This message also reports plain moves and resizes; only a change of visibility is logged.
    if (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
      g_host->tipChanges.push_back({::GetTickCount(), (pos->flags & SWP_SHOWWINDOW) != 0});
    }
  }
  return ::CallWindowProcA(g_host->tipProc_, window, message, wParam, lParam);
}

POINT Offset(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }

}  // namespace tooltip_test
