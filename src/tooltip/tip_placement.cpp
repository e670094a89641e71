#include "tip_placement.h"

namespace sombrel {
namespace {

static_assert((kTipAboveLeft ^ 1) == kTipAboveRight && (kTipBelowLeft ^ 1) == kTipBelowRight, "bit 0 is the side");
static_assert((kTipAboveLeft ^ 2) == kTipBelowLeft && (kTipAboveRight ^ 2) == kTipBelowRight, "bit 1 is up or down");
int FlippedSideways(int placement) { return placement ^ 1; }
int FlippedUpDown(int placement) { return placement ^ 2; }

}  // namespace

// With x 1900, width 200, offset 16 and bounds 0 to 1920, extending right gives 1884 to 2084 and
// fails, while extending left gives 1716 to 1916 and fits. On failure *r is left untouched.
bool FitHorizontally(int x, int width, const RECT& bounds, int placement, int anchorOffset, RECT* r) {
  // 64-bit sums: an anchor or size near the int range must fail, not wrap.
  long long left, right;
  if (TipExtendsLeft(placement)) {
    right = static_cast<long long>(x) + anchorOffset;
    if (right > bounds.right) right = bounds.right;
    left = right - width;
  } else {
    left = static_cast<long long>(x) - anchorOffset;
    if (left < bounds.left) left = bounds.left;
    right = left + width;
  }
  if (left < bounds.left || right > bounds.right) return false;
  r->left = static_cast<LONG>(left);
  r->right = static_cast<LONG>(right);
  return true;
}

bool FitVertically(int y, int height, const RECT& bounds, int placement, RECT* r) {
  long long top, bottom;
  if (TipAbove(placement)) {
    bottom = y;
    top = bottom - height;
  } else {
    top = y;
    bottom = top + height;
  }
  if (top < bounds.top || bottom > bounds.bottom) return false;
  r->top = static_cast<LONG>(top);
  r->bottom = static_cast<LONG>(bottom);
  return true;
}

RECT PlaceTipRect(POINT anchor, int width, int height, const RECT& bounds, int anchorOffset, int* placement) {
  RECT r{};
  int p = IsTipPlacement(*placement) ? *placement : kTipBelowRight;
  if (!FitHorizontally(anchor.x, width, bounds, p, anchorOffset, &r)) {
    p = FlippedSideways(p);
    if (!FitHorizontally(anchor.x, width, bounds, p, anchorOffset, &r)) {
      // Wider than the monitor: from its left edge, so that it is at least
      // on the parent's monitor.
      r.left = bounds.left;
      r.right = bounds.left + width;
    }
  }
  if (!FitVertically(anchor.y, height, bounds, p, &r)) {
    // The flip changes bit 1 alone, so the side chosen above and the horizontal edges already in r
    // stay valid.
    p = FlippedUpDown(p);
    if (!FitVertically(anchor.y, height, bounds, p, &r)) {
      r.top = bounds.top;
      r.bottom = bounds.top + height;
    }
  }
  *placement = p;
  return r;
}

RECT MonitorRect(HWND window) {
  RECT rect{};
  if (::GetSystemMetrics(SM_CMONITORS) > 1) {
    HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor && ::GetMonitorInfoA(monitor, &info)) return info.rcMonitor;
  }
  ::GetClientRect(::GetDesktopWindow(), &rect);
  return rect;
}

}  // namespace sombrel
