#include "tooltip/rich_tooltip.h"

#include <windowsx.h>

#include <commctrl.h>

#include <cstddef>
#include <new>
#include <utility>

#include "draw_markup.h"
#include "tip_placement.h"
#include "ui/text.h"
#include "ui/plugin_module.h"
#include "ui/window_class.h"

namespace sombrel {
namespace {

// Tools are appended by doubling the capacity from 1; the last doubling that
// stays within CRichToolTip::kMaxToolCapacity records gives this many.
constexpr int kMaxTools = 1 << 24;
static_assert(kMaxTools <= CRichToolTip::kMaxToolCapacity && 2 * kMaxTools > CRichToolTip::kMaxToolCapacity,
              "the tool limit is the largest power of two within the capacity limit");

constexpr int kBalloonMetrics[CRichToolTip::kMetricCount] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
constexpr int kRectangleMetrics[CRichToolTip::kMetricCount] = {0, 0, 3, 1, 4, 4, 12, 16, 16, 1, 1};

constexpr COLORREF kIndexedColors[MarkupContext::kIndexedColorCount] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF,
};

// The base font of a tooltip without a layout (its allocation failed).
constexpr LOGFONTA kNoFont{};

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Only the XP family draws the class drop shadow as the tip wants it; later
// systems draw a different one, and earlier ones none.
bool WantsClassDropShadow() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
#if defined(_MSC_VER)
#pragma warning(suppress : 4996)
#endif
  if (!::GetVersionExA(&version)) return false;
  return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5 && version.dwMinorVersion >= 1;
}

// The status-bar font of the system; the GUI font when the non-client
// metrics cannot be read. The structure is asked for in its original 340
// bytes, which every version of the system answers.
LOGFONTA StatusFont() {
  NONCLIENTMETRICSA metrics{};
  const UINT size = static_cast<UINT>(offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA));
  metrics.cbSize = size;
  LOGFONTA font{};
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &metrics, 0)) {
    font = metrics.lfStatusFont;
  } else if (!::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font)) {
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
  }
  // Tips are 8-bit text in the ANSI code page: a Western font would draw a
  // Japanese tip's bytes as Western letters.
  if (font.lfCharSet == ANSI_CHARSET || font.lfCharSet == DEFAULT_CHARSET) font.lfCharSet = AnsiCharset();
  return font;
}

}  // namespace

CRichToolTip::CRichToolTip(HMODULE resourceModule) : markup_(new (std::nothrow) MarkupContext) {
  maxTextWidth_ = 300;
  shapeRegion_.reset(::CreateRectRgn(0, 0, 0, 0));
  shadowRegion_.reset(::CreateRectRgn(0, 0, 0, 0));
  initialDelay_ = 250;
  autopopDelay_ = 5000;
  defaultPlacement_ = kTipBelowRight;
  defaultTracking_ = 0;
  defaultStyles_ = kAnchor | kShadow | kRounded | kIconCentred;
  for (int i = 0; i < kMetricCount; ++i) metrics_[i] = kBalloonMetrics[i];
  defaultEffect_ = 0;
  if (!markup_) return;
  // A window class and its windows need an instance; the library's own
  // stands in for a missing one.
  markup_->resourceModule = resourceModule ? resourceModule : PluginModule();
  markup_->maxTextWidth = maxTextWidth_;
  COLORREF* colors = markup_->colors;
  for (int i = 0; i < MarkupContext::kIndexedColorCount; ++i) colors[i] = kIndexedColors[i];
  // 16 has no use of its own; it starts as the text colour.
  colors[MarkupContext::kIndexedColorCount] = ::GetSysColor(COLOR_INFOTEXT);
  colors[MarkupContext::kTextColorIndex] = ::GetSysColor(COLOR_INFOTEXT);
  colors[MarkupContext::kBackColorIndex] = ::GetSysColor(COLOR_INFOBK);
  colors[MarkupContext::kBackColor2Index] = ::GetSysColor(COLOR_INFOBK);
  colors[MarkupContext::kBackColor3Index] = ::GetSysColor(COLOR_INFOBK);
  // 21 to 23 are picked by markup only.
  colors[21] = 0xEE0000;
  colors[22] = 0x8B1A55;
  colors[23] = 0x0000FF;
  colors[MarkupContext::kShadowColorIndex] = ::GetSysColor(COLOR_BTNSHADOW);
  colors[MarkupContext::kBorderColorIndex] = ::GetSysColor(COLOR_INFOTEXT);

  WNDCLASSA wc{};
  wc.style = CS_SAVEBITS | (WantsClassDropShadow() ? CS_DROPSHADOW : 0);
  wc.lpfnWndProc = &CRichToolTip::WindowProc;
  wc.hInstance = markup_->resourceModule;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterWindowClassOnce(wc);
}

int CRichToolTip::Create(HWND parent, int balloon) {
  // A second Create replaces the window rather than leaking the first.
  DestroyOwnWindow();
  windowWanted_ = false;
  parentWindow_ = parent;
  if (!MakeWindow()) return 0;
  TakeBaseSettings(balloon);
  return 1;
}

void CRichToolTip::CreateWhenNeeded(HWND parent, int balloon) {
  DestroyOwnWindow();
  parentWindow_ = parent;
  TakeBaseSettings(balloon);
  windowWanted_ = true;
}

bool CRichToolTip::MakeWindow() {
  if (!markup_) return false;
  // A new window has no shape and no timers yet.
  laidOut_.valid = false;
  runningTimers_ = 0;
  HWND window = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, markup_->resourceModule, this);
  return window != nullptr;
}

void CRichToolTip::TakeBaseSettings(int balloon) {
  if (markup_) markup_->baseFont = StatusFont();
  const int* metrics = balloon ? kBalloonMetrics : kRectangleMetrics;
  for (int i = 0; i < kMetricCount; ++i) metrics_[i] = metrics[i];
}

// The window goes last, with the binding (BoundWindow).
CRichToolTip::~CRichToolTip() { RemoveAllTips(); }

// ---------------------------------------------------------------- tools

bool CRichToolTip::AddTip(HWND window, CCountedString text, HICON icon, const RECT* rect, int id) {
  ToolRecord record;
  record.window = window;
  record.id = id;
  if (rect) record.rect = *rect;
  record.icon = icon;
  record.text = std::move(text);
  if (ToolRecord* existing = tools_.Item(FindTip(window, &record.rect))) {
    *existing = std::move(record);
    return true;
  }
  if (tools_.count() >= kMaxTools) return false;
  return tools_.Append(record);
}

void CRichToolTip::RemoveAllTips() {
  // The indices would point at tools that are gone, or at their successors.
  HideTip();
  pendingTool_ = -1;
  shownTool_ = -1;
  tools_.Clear();
}

int CRichToolTip::FindTip(HWND window, const RECT* rect) const {
  for (int i = 0; i < tools_.count(); ++i) {
    const ToolRecord* tool = tools_.Item(i);
    if (tool->window == window && (!rect || ::EqualRect(&tool->rect, rect))) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- settings

ToolRecord* CRichToolTip::EditedTool(int index, uint32_t maskBit) {
  ToolRecord* tool = tools_.Item(index);
  if (tool) tool->mask |= maskBit;
  return tool;
}

void CRichToolTip::ChangeStyles(uint32_t set, uint32_t clear, int index) {
  if (ToolRecord* tool = tools_.Item(index)) {
    const uint32_t base = (tool->mask & kHasStyles) ? tool->styles : defaultStyles_;
    tool->styles = set | (base & ~clear);
    tool->mask |= kHasStyles;
  } else {
    defaultStyles_ = set | (defaultStyles_ & ~clear);
  }
}

void CRichToolTip::SetPlacement(int placement, int index) {
  if (!IsTipPlacement(placement)) return;
  if (ToolRecord* tool = EditedTool(index, kHasPlacement)) {
    tool->placement = placement;
  } else {
    defaultPlacement_ = placement;
  }
}

void CRichToolTip::SetTrackingFlags(uint32_t flags, int index) {
  if (ToolRecord* tool = EditedTool(index, kHasTracking)) {
    tool->tracking = flags;
  } else {
    defaultTracking_ = flags;
  }
}

void CRichToolTip::SetBackgroundEffect(int effect, int index) {
  if (ToolRecord* tool = EditedTool(index, kHasEffect)) {
    tool->effect = effect;
  } else {
    defaultEffect_ = effect;
  }
}

void CRichToolTip::SetDelay(DWORD which, int ms) {
  if (which == TTDT_AUTOPOP) autopopDelay_ = ms;
  if (which == TTDT_INITIAL) initialDelay_ = ms;
}

void CRichToolTip::SetColorEntry(int index, COLORREF color) {
  if (markup_ && index >= 0 && index < MarkupContext::kColorCount) markup_->colors[index] = color;
  bodyDrawn_ = false;
}

void CRichToolTip::SetMetric(int index, int value) {
  if (index >= 0 && index < kMetricCount) metrics_[index] = value;
}

HMODULE CRichToolTip::resourceModule() const { return markup_ ? markup_->resourceModule : nullptr; }

const LOGFONTA& CRichToolTip::baseFont() const { return markup_ ? markup_->baseFont : kNoFont; }

COLORREF CRichToolTip::colorEntry(int index) const {
  return markup_ && index >= 0 && index < MarkupContext::kColorCount ? markup_->colors[index] : 0;
}

int CRichToolTip::metric(int index) const { return index >= 0 && index < kMetricCount ? metrics_[index] : 0; }

void CRichToolTip::ResolveCurrent() {
  if (!(current_.mask & kHasStyles)) current_.styles = defaultStyles_;
  if (!(current_.mask & kHasEffect)) current_.effect = defaultEffect_;
  if (!(current_.mask & kHasPlacement)) current_.placement = defaultPlacement_;
  if (!(current_.mask & kHasTracking)) current_.tracking = defaultTracking_;
}

// ---------------------------------------------------------------- behaviour

void CRichToolTip::ForwardMessage(const MSG& msg) {
  switch (msg.message) {
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
      HideTip();
      break;
    case WM_MOUSELEAVE:
      // Only the current tool's leave: the tool just left may report it
      // after the cursor has reached the next one, whose tip is waiting.
      if ((current_.tracking & kTrackSticky) && msg.hwnd == current_.window) {
        HideTip();
        pendingTool_ = -1;
        shownTool_ = -1;
      }
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(msg.pt);
      break;
    default:
      break;
  }
}

void CRichToolTip::OnMouseMove(POINT screenPoint) {
  // Windows repeat moves at an unchanged position (when windows appear or
  // move under the cursor); those must not restart or close anything.
  if (SamePoint(screenPoint, lastCursorPos_)) return;
  if (!(defaultStyles_ & kWithoutActiveWindow) && !::GetActiveWindow()) return;
  lastCursorPos_ = screenPoint;
  POINT client = screenPoint;
  const int index = parentWindow_ && ::ScreenToClient(parentWindow_, &client) ? HitTest(client) : -1;
  if (!ValidTool(index)) {
    if (IsCursorOverTip() && (current_.tracking & kTrackSticky)) return;
    HideTip();
    pendingTool_ = -1;
    shownTool_ = -1;
    return;
  }
  if (index != shownTool_) {
    ScheduleTip(index);
    return;
  }
  if (IsOpen() && (current_.tracking & kTrackSticky)) return;
  if (current_.tracking & kTrackReschedule) {
    ScheduleTip(index);
  } else {
    HideTip();
  }
}

void CRichToolTip::ScheduleTip(int index) {
  shownTool_ = -1;
  HideTip();
  // Each delay lays its tip out afresh.
  laidOut_.valid = false;
  const ToolRecord* tool = tools_.Item(index);
  if (!tool) return;
  current_ = *tool;
  // Resolved now, so that a leave before the tip opens already follows the
  // tool's own tracking.
  ResolveCurrent();
  pendingTool_ = index;
  // The first tip that waits for its delay makes the window it opens in;
  // one attempt only, so that a failure costs one call.
  if (!window() && windowWanted_) {
    windowWanted_ = false;
    MakeWindow();
  }
  if (!window()) return;
  // One timer at a time: the layout's halfway, which starts the rest of the
  // delay, so that a move across the tools sets and stops one timer each.
  if (initialDelay_ > 1) {
    delayAfterLayout_ = static_cast<UINT>(initialDelay_ - initialDelay_ / 2);
    StartTimer(kLayoutTimer, static_cast<UINT>(initialDelay_ / 2));
  } else {
    StartTimer(kInitialTimer, static_cast<UINT>(initialDelay_ > 0 ? initialDelay_ : 0));
  }
}

void CRichToolTip::HideTip() {
  if (!window()) return;
  StopTimer(kInitialTimer);
  StopTimer(kLayoutTimer);
  StopTimer(kAutopopTimer);
  if (::IsWindowVisible(window())) ::ShowWindow(window(), SW_HIDE);
}

void CRichToolTip::StartTimer(UINT_PTR id, UINT delay) {
  if (::SetTimer(window(), id, delay, nullptr)) runningTimers_ |= 1u << (id - kInitialTimer);
}

void CRichToolTip::StopTimer(UINT_PTR id) {
  const unsigned bit = 1u << (id - kInitialTimer);
  if (!(runningTimers_ & bit)) return;
  runningTimers_ &= ~bit;
  ::KillTimer(window(), id);
}

void CRichToolTip::HandleTimer(UINT_PTR id) {
  if (id == kInitialTimer) {
    HideTip();
    // Where the cursor was when the timer's message was taken from the
    // queue: the delay's end as the user made it, without asking the
    // window system again (a trip to the X server under Wine).
    const DWORD at = ::GetMessagePos();
    POINT cursor{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (!parentWindow_) return;
    POINT client = cursor;
    if (!::ScreenToClient(parentWindow_, &client)) return;
    const int index = HitTest(client);
    if (index != pendingTool_ || !SamePoint(cursor, lastCursorPos_) || !ValidTool(index)) return;
    OpenTip(cursor);
    // A negative delay is no delay to wait for either.
    if (IsOpen() && autopopDelay_ > 0 && !(current_.tracking & kTrackNoAutopop))
      StartTimer(kAutopopTimer, static_cast<UINT>(autopopDelay_));
  } else if (id == kLayoutTimer) {
    StopTimer(kLayoutTimer);
    // The delay's end is the same whatever the layout finds.
    StartTimer(kInitialTimer, delayAfterLayout_);
    POINT cursor{};
    if (!::GetCursorPos(&cursor) || !parentWindow_ || !SamePoint(cursor, lastCursorPos_)) return;
    POINT client = cursor;
    if (!::ScreenToClient(parentWindow_, &client)) return;
    const int index = HitTest(client);
    // Laid out while hidden; opened, if the cursor stays, by the delay's end.
    if (index == pendingTool_ && ValidTool(index)) LayOutTip(cursor);
  } else if (id == kAutopopTimer) {
    if (IsCursorOverTip() && (current_.tracking & kTrackStayOverTip)) return;
    HideTip();
  }
}

HWND CRichToolTip::WindowAtPoint(POINT parentClientPoint) const {
  if (!parentWindow_ || !::IsWindow(parentWindow_)) return nullptr;
  POINT screen = parentClientPoint;
  if (!::ClientToScreen(parentWindow_, &screen)) return nullptr;
  HWND window = ::WindowFromPoint(screen);
  if (window == parentWindow_) {
    // The system's hit test passes over disabled children; this finds them.
    const UINT flags = (defaultStyles_ & kDisabledChildren) ? CWP_ALL : CWP_SKIPDISABLED;
    window = ::ChildWindowFromPointEx(parentWindow_, parentClientPoint, flags);
  }
  return window;
}

int CRichToolTip::HitTest(POINT parentClientPoint) const {
  HWND window = WindowAtPoint(parentClientPoint);
  if (!window) return -1;
  for (int i = 0; i < tools_.count(); ++i) {
    const ToolRecord* tool = tools_.Item(i);
    if (tool->window != window) continue;
    POINT point = parentClientPoint;
    ::MapWindowPoints(parentWindow_, window, &point, 1);
    if (::IsRectEmpty(&tool->rect) || ::PtInRect(&tool->rect, point)) return i;
  }
  return -1;
}

bool CRichToolTip::IsCursorOverTip() const {
  if (!window() || !::IsWindow(window()) || !::IsWindowVisible(window())) return false;
  POINT cursor{};
  return ::GetCursorPos(&cursor) && ::WindowFromPoint(cursor) == window();
}

}  // namespace sombrel
