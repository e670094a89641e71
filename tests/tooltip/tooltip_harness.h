// A parent window with child tool windows that hand every message to a
// CRichToolTip the way the panel's buttons do, and the real cursor to rest
// on them.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "support/input.h"
#include "tooltip/rich_tooltip.h"

namespace tooltip_test {

using sombrel::CRichToolTip;

// The Turn Off tip as the panel shows it: a bold title, a rule and a line
// that wraps at the panel's width.
constexpr char kTurnOffTip[] =
    "<b>Sombrel (T)</b><br><hr=100%><br>Ends your session and shuts down Windows so that you can safely turn off "
    "power.";

constexpr COLORREF kParentColour = RGB(40, 90, 40);
constexpr COLORREF kToolColour = RGB(90, 40, 40);
constexpr POINT kFarAway{1000, 740};

class ToolHost {
 public:
  // A popup parent at (x, y) of the given client size, shown and active.
  ToolHost(int x, int y, int width, int height);
  ~ToolHost();
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;

  HWND parent() const { return parent_; }
  // A child tool window at rect (parent client coordinates).
  HWND AddToolWindow(const RECT& rect);
  // The tooltip that the tool windows feed; made with the panel's settings.
  CRichToolTip& tip() { return *tip_; }
  const CRichToolTip& tip() const { return *tip_; }
  void ResetTip(std::unique_ptr<CRichToolTip> tip) { tip_ = std::move(tip); }

  struct Received {
    UINT message;
    WPARAM wParam;
    POINT point;  // from lParam
  };
  // Mouse messages that reached the parent.
  std::vector<Received> received;

  struct Move {
    DWORD time;  // the message's own time: when the cursor moved
    POINT point;
    bool tipOpen;       // as the move found the tip
    bool tipOpenAfter;  // as the move left it
  };
  // Moves that reached a tool, each at a new position (the tip ignores a
  // repeated one).
  std::vector<Move> moves;

  struct TipChange {
    DWORD time;
    bool shown;
  };
  // When the tip's window appeared and went, as it happened.
  std::vector<TipChange> tipChanges;
  // Records tipChanges for the current tip.
  void WatchTip();

 private:
  static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND parent_ = nullptr;
  WNDPROC tipProc_ = nullptr;
  std::unique_ptr<CRichToolTip> tip_;
};

// Configures a tooltip as the shutdown panel does.
void ConfigureLikeThePanel(CRichToolTip& tip);

using testing_support::CentreOf;
using testing_support::GdiHeadroom;
using testing_support::MoveCursor;
using testing_support::PumpUntil;
POINT Offset(POINT p, int dx, int dy);

}  // namespace tooltip_test
