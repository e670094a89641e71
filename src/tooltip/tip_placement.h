// Where a tip goes beside its anchor: pure rectangle arithmetic over the
// monitor's bounds, so the flipping rules can be checked without windows.
#pragma once
#include <windows.h>

// The placements themselves are the tooltip's settings.
#include "tooltip/rich_tooltip.h"

namespace sombrel {

inline bool IsTipPlacement(int placement) { return placement >= kTipAboveLeft && placement <= kTipBelowRight; }
inline bool TipAbove(int placement) { return placement == kTipAboveLeft || placement == kTipAboveRight; }
inline bool TipExtendsLeft(int placement) { return placement == kTipAboveLeft || placement == kTipBelowLeft; }

// Left and right of a tip of `width` whose anchor is at x, or false (r
// unchanged) when it does not fit between bounds.left and bounds.right.
bool FitHorizontally(int x, int width, const RECT& bounds, int placement, int anchorOffset, RECT* r);
// Top and bottom of a tip of `height` whose anchor is at y, or false (r
// unchanged) when it does not fit between bounds.top and bounds.bottom.
bool FitVertically(int y, int height, const RECT& bounds, int placement, RECT* r);

// The tip's screen rectangle; *placement is flipped sideways and then up or
// down where the first choice crosses an edge.
RECT PlaceTipRect(POINT anchor, int width, int height, const RECT& bounds, int anchorOffset, int* placement);

// The whole monitor (not its work area) that shows most of the window.
RECT MonitorRect(HWND window);

}  // namespace sombrel
