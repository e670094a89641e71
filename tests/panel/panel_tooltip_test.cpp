// The panel's tips, run modally and driven with the real cursor: how the
// panel configures its tooltip, the TurnOff tip on the built-in panel, and
// keys, clicks and autopop closing a tip before the panel reacts.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "panel/panel_fixture.h"
#include "panel/png_button.h"
#include "panel/sel_shutdown_dlg.h"
#include "power/shutdown_action.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/screen.h"
#include "tooltip/rich_tooltip.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using panel_test::CentreOf;
using panel_test::LeftButton;
using panel_test::MoveCursor;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::PressKey;

namespace {

// Must lie outside the centred panel, so that no button is under the cursor when a test starts or
// ends.
constexpr POINT kFarAway{1000, 740};

// Whether the tip was open at the moment the panel itself first saw a key
// or a button's notification after being armed.
struct PanelSpy {
  // A window procedure gets no object of its own, so the state is static and the spy serves one
  // panel at a time. Install resets it for each run.
  static WNDPROC original;
  static CRichToolTip* tip;
  static bool armed;
  static int seen;
  static bool openWhenSeen;

  static void Install(HWND panel, CRichToolTip* toolTip) {
    tip = toolTip;
    armed = false;
    seen = 0;
    // Starts as true, so a run in which the panel never sees a key or command fails the
    // expectation that the tip was closed.
    openWhenSeen = true;
    // Comes last, when the fields that Proc reads are set. The old procedure is not put back,
    // because the panel's window ends with the run.
    original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PanelSpy::Proc)));
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the first key or command after arming decides openWhenSeen, as the tip may well be
    // closed by the time later ones arrive. Messages before arming are not even counted, because
    // the test of armed comes first.
    if (armed && (message == WM_KEYDOWN || message == WM_COMMAND) && seen++ == 0)
      openWhenSeen = tip && tip->IsOpen();
    // Every message goes on to the panel unchanged, so the spy does not alter what it observes.
    return ::CallWindowProcA(original, window, message, wParam, lParam);
  }
};
WNDPROC PanelSpy::original = nullptr;
CRichToolTip* PanelSpy::tip = nullptr;
bool PanelSpy::armed = false;
int PanelSpy::seen = 0;
bool PanelSpy::openWhenSeen = true;

// Stricter than IsOpen alone: a tool must be shown as well, and an index of -1 means none. A null
// tip counts as not shown.
bool Shown(const CRichToolTip* tip) { return tip && tip->IsOpen() && tip->shownTool() >= 0; }

// A text missing from the module comes back as an empty string, because the buffer starts out
// empty.
std::string LoadTip(UINT id) {
  char text[500] = "";
  ::LoadStringA(PluginModule(), id, text, sizeof(text));
  return text;
}

// What a run saw of the open TurnOff tip.
struct Observed {
  bool configured = false;
  bool openTooEarly = false;
  bool opened = false;
  DWORD openedAfter = 0;
  POINT cursor{};
  RECT tipRect{};
  int placement = -1;
  SIZE text{};
  std::string toolText;
  // Stays false if the tip's window region cannot be read, so the expectation fails instead of
  // passing unchecked.
  bool anchorInside = false;
  bool besideAnchorOutside = true;
  bool closedBeforeRelease = false;
};

// Steps through: configure checks, rest on TurnOff, wait for its tip, then
// `finish` (which ends the panel). Returns the driver's step.
DialogDriver::Step RestOnTurnOff(CSelShutdownDlg& panel, Observed& seen,
                                 std::function<bool(HWND, CRichToolTip*)> finish,
                                 std::function<void(CRichToolTip*)> adjust = nullptr) {
  // The step runs long after this function has returned, so its progress lives in shared pointers
  // that the lambda owns. The panel and the observations are captured by reference and must
  // outlive the driver.
  auto phase = std::make_shared<int>(0);
  auto started = std::make_shared<DWORD>(0);
  return [&panel, &seen, finish, adjust, phase, started](int) {
    HWND d = FindThreadDialog();
    CRichToolTip* tip = panel.toolTip();
    if (!d || !tip) return false;
    if (*phase == 0) {
      HWND turnOff = ::GetDlgItem(d, static_cast<int>(kTurnOff));
      auto* button = static_cast<CPngButton*>(::GetPropA(turnOff, SOMBREL_PNG_BUTTON_PROPERTY));
      const int index = tip->FindTip(turnOff, nullptr);
      // The tip's window is made when the first tip is due, not with the panel.
      seen.configured = !tip->window() && tip->parentWindow() == d && tip->notifyWindow() == nullptr &&
                        tip->defaultStyles() == 0x105 && tip->defaultTracking() == 4 && tip->defaultPlacement() == 1 &&
                        tip->initialDelay() == 500 && tip->autopopDelay() == 10000 && tip->maxTextWidth() == 300 &&
                        tip->metric(CRichToolTip::kCornerWidth) == 16 && button && button->toolTip() == tip &&
                        index >= 0 && tip->tool(index)->id == 0 && ::IsRectEmpty(&tip->tool(index)->rect) &&
                        tip->tool(index)->icon == nullptr;
      // Copied here because the tooltip is no longer there to ask when the checks run after
      // DoModal.
      if (index >= 0) seen.toolText = tip->tool(index)->text.c_str();
      PanelSpy::Install(d, tip);
      // Runs after the settings have been compared, so a test can shorten a delay and still have
      // the panel's real value of 10000 checked.
      if (adjust) adjust(tip);
      seen.cursor = CentreOf(turnOff);
      MoveCursor(seen.cursor);
      *started = ::GetTickCount();
      *phase = 1;
      return false;
    }
    if (*phase == 1) {
      const DWORD elapsed = ::GetTickCount() - *started;
      // Well below the initial delay of 500, so a tip seen before 300 milliseconds ignored the
      // delay and was not just a little early.
      if (elapsed < 300 && tip->IsOpen()) seen.openTooEarly = true;
      if (Shown(tip)) {
        seen.opened = true;
        seen.openedAfter = elapsed;
        seen.placement = tip->placement();
        seen.text = tip->textSize();
        ::GetWindowRect(tip->window(), &seen.tipRect);
        UniqueRegion region(::CreateRectRgn(0, 0, 0, 0));
        if (::GetWindowRgn(tip->window(), region.get()) != ERROR) {
          // A window region uses coordinates relative to the window's corner, so the cursor is
          // converted first. With the tip 16 pixels left of the cursor and ending 2 below it, the
          // apex is (16, height - 2). Point (17, height - 6) must then lie inside the anchor and
          // (13, height - 6) outside.
          const POINT apex{seen.cursor.x - seen.tipRect.left, seen.cursor.y - seen.tipRect.top};
          seen.anchorInside = ::PtInRegion(region.get(), apex.x + 1, apex.y - 4) != 0;
          seen.besideAnchorOutside = ::PtInRegion(region.get(), apex.x - 3, apex.y - 4) == 0;
        }
        *phase = 2;
        return false;
      }
      // Gives up after 2.5 seconds and closes the panel. seen.opened stays false, and that is what
      // fails the test.
      if (elapsed > 2500) {
        PressKey(d, VK_ESCAPE);
        return true;
      }
      return false;
    }
    // One tick for the tip's paint to reach the screen, then the ending.
    PanelSpy::armed = true;
    // Arming comes before the ending sends its input, so the spy catches the first message that
    // input causes. The ending is called again on each tick until it returns true.
    return finish(d, tip);
  };
}

void ExpectTurnOffTipOpened(const Observed& seen) {
  EXPECT_TRUE(seen.configured) << "the panel's tooltip settings";
  // The panel's tip: the Turn Off text, then on lines of their own what
  // Shift does and that the right click does it later.
  EXPECT_EQ(seen.toolText, LoadTip(1) + "<br>" + LoadTip(IDS_TIP_SHIFT_TURN_OFF) + "<br>" + LoadTip(IDS_LATER_TIP));
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // text begins with the title and the rule.
  EXPECT_EQ(seen.toolText.rfind("<b>Turn Off (T)</b><br><hr=100%><br>", 0), 0u);
  EXPECT_FALSE(seen.openTooEarly);
  // In a helper an assertion leaves only the helper, and the calling test carries on with its own
  // checks.
  ASSERT_TRUE(seen.opened);
  // Slightly below the delay of 500, because GetTickCount advances in coarse steps.
  EXPECT_GE(seen.openedAfter, 450u);
  EXPECT_EQ(seen.placement, 1) << "above, extending right";
  EXPECT_EQ(seen.tipRect.left, seen.cursor.x - 16);
  EXPECT_EQ(seen.tipRect.bottom - 2, seen.cursor.y) << "the anchor's apex at the cursor";
  EXPECT_TRUE(seen.anchorInside);
  EXPECT_TRUE(seen.besideAnchorOutside);
  EXPECT_GT(seen.text.cx, 200) << "the sentence fills the lines";
  EXPECT_LE(seen.text.cx, 300) << "wrapped at 300 pixels";
  EXPECT_GE(seen.text.cy, 4 * 12) << "title, rule and at least two lines of sentence";
  EXPECT_EQ(seen.tipRect.right - seen.tipRect.left, seen.text.cx + 26);
  EXPECT_EQ(seen.tipRect.bottom - seen.tipRect.top, seen.text.cy + 42);
}

class PanelToolTipTest : public ::testing::Test {
 protected:
  // The cursor is moved away before the panel opens, so the rest on the button begins with a move
  // the test makes and times itself.
  void SetUp() override { MoveCursor(kFarAway); }
  // Also runs after a failed test, so neither a held button nor a cursor over the panel carries
  // over to the next one.
  void TearDown() override {
    LeftButton(false);
    MoveCursor(kFarAway);
    testing_support::PumpMessages(20);
  }
};

TEST_F(PanelToolTipTest, TheTurnOffTipOpensAboveTheCursorAndALetterClosesItBeforeThePanelReacts) {
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  Observed seen;
  testing_support::Pixels shot;
  bool tipOpenAtShot = false;
  DialogDriver driver(RestOnTurnOff(panel, seen, [&](HWND d, CRichToolTip* tip) {
    RECT panelRect{}, both{};
    ::GetWindowRect(d, &panelRect);
    ::UnionRect(&both, &panelRect, &seen.tipRect);
    // Noted before the capture, so a picture without a tip can be told from a tip that was not
    // drawn.
    tipOpenAtShot = tip->IsOpen();
    shot = testing_support::CaptureScreen(both);
    PressKey(d, 'T');
    return true;
  }));
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDOK);
  ASSERT_FALSE(driver.timedOut());
  EXPECT_EQ(panel.actions(), kTurnOff);
  ExpectTurnOffTipOpened(seen);
  EXPECT_EQ(PanelSpy::seen > 0, true) << "the key reached the panel";
  EXPECT_FALSE(PanelSpy::openWhenSeen) << "the tip closed before the panel saw the key";

  ASSERT_TRUE(tipOpenAtShot);
  ASSERT_FALSE(shot.empty());
  const std::string screens = panel_test::PluginFolder() + "..\\screens";
  ::CreateDirectoryA(screens.c_str(), nullptr);
  EXPECT_TRUE(testing_support::SavePng(shot, screens + "\\panel-tip.png"));
}

TEST_F(PanelToolTipTest, AClickClosesTheTipBeforeThePanelReacts) {
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  Observed seen;
  bool pressed = false;
  DialogDriver driver(RestOnTurnOff(panel, seen, [&](HWND, CRichToolTip* tip) {
    // The press and the look at its effect are on separate ticks. The tip must already be closed
    // while the button is still down, before the release makes the panel react.
    if (!pressed) {
      LeftButton(true);
      pressed = true;
      return false;
    }
    seen.closedBeforeRelease = !tip->IsOpen();
    LeftButton(false);
    return true;
  }));
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDOK);
  ASSERT_FALSE(driver.timedOut());
  EXPECT_EQ(panel.actions(), kTurnOff) << "the click chose the button";
  ExpectTurnOffTipOpened(seen);
  EXPECT_TRUE(seen.closedBeforeRelease) << "pressing closed the tip";
  EXPECT_GT(PanelSpy::seen, 0);
  EXPECT_FALSE(PanelSpy::openWhenSeen);
}

TEST_F(PanelToolTipTest, AfterAutopopTheTipComesBackOnlyWhenTheCursorLeftAndRestedAgain) {
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  Observed seen;
  // The waits for closing, leaving and reopening each have a time limit that leads to kDone. The
  // panel is therefore closed by Escape even when a step fails, and the flags then show how far
  // the run came.
  enum Step { kWaitAutopop, kMovedInside, kLeft, kBack, kDone };
  int step = kWaitAutopop;
  DWORD since = 0;
  bool closedByAutopop = false, stayedClosedInside = false, idleAfterLeaving = false, reopened = false;
  POINT centre{};
  DialogDriver driver(
      RestOnTurnOff(panel, seen, [&](HWND d, CRichToolTip* tip) {
        const DWORD now = ::GetTickCount();
        if (!since) {
          since = now;
          centre = seen.cursor;
        }
        switch (step) {
          case kWaitAutopop:
            if (!tip->IsOpen()) {
              // Counted from the first tick after the tip was seen, so less than the full 800
              // milliseconds remain. The limit of 300 leaves room for that and still rules out a
              // tip that closed at once.
              closedByAutopop = now - since >= 300;
              MoveCursor(POINT{centre.x + 5, centre.y + 3});
              step = kMovedInside;
              since = now;
            } else if (now - since > 3000) {
              step = kDone;
            }
            return false;
          case kMovedInside:
            if (now - since < 900) {
              if (tip->IsOpen()) step = kDone;
              stayedClosedInside = true;
              return false;
            }
            {
              RECT panelRect{};
              ::GetWindowRect(d, &panelRect);
              MoveCursor(POINT{panelRect.left + 4, panelRect.top + 4});  // the caption band: no button
            }
            step = kLeft;
            since = now;
            return false;
          case kLeft:
            // The cursor returns only when no tip is shown and none is pending, so the rest that
            // follows counts as a new one.
            if (tip->shownTool() == -1 && tip->pendingTool() == -1) {
              idleAfterLeaving = true;
              MoveCursor(centre);
              step = kBack;
              since = now;
            } else if (now - since > 2000) {
              step = kDone;
            }
            return false;
          case kBack:
            if (Shown(tip)) {
              // The tip must wait for its initial delay of 500 again; 400 allows for coarse ticks.
              reopened = now - since >= 400;
              step = kDone;
            } else if (now - since > 2500) {
              step = kDone;
            }
            return false;
          default:
            PressKey(d, VK_ESCAPE);
            return true;
        }
      },
      // The panel's 10 seconds, shortened for the test's time.
      [](CRichToolTip* tip) { tip->SetDelay(TTDT_AUTOPOP, 800); }),
      50, 20000);
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  ASSERT_TRUE(seen.opened);
  EXPECT_TRUE(closedByAutopop);
  EXPECT_TRUE(stayedClosedInside) << "moving inside the button does not bring it back";
  EXPECT_TRUE(idleAfterLeaving) << "leaving the button";
  EXPECT_TRUE(reopened) << "back on the button and rested again";
}

TEST_F(PanelToolTipTest, TextsMissingFromTheStringModuleOpenNoTip) {
  HMODULE labels = ::LoadLibraryA("panel_labels.dll");
  ASSERT_NE(labels, nullptr);
  {
    // The inner block destroys the panel before the module that supplies its texts is unloaded.
    CSelShutdownDlg panel;
    panel.SetStringModule(labels);
    panel.SetActions(kLogOff | kRestart);
    int tools = -1;
    // Would stay true with no tools at all, which is why the number of tools is checked as well.
    bool emptyTexts = true, opened = false;
    DWORD started = 0;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      CRichToolTip* tip = panel.toolTip();
      if (!d || !tip) return false;
      if (!started) {
        tools = tip->toolCount();
        for (int i = 0; i < tools; ++i) emptyTexts &= tip->tool(i)->text.empty();
        MoveCursor(CentreOf(::GetDlgItem(d, static_cast<int>(kLogOff))));
        started = ::GetTickCount();
        return false;
      }
      // Collected on every tick, so a tip that opened only briefly is still noticed.
      opened |= tip->IsOpen();
      // More than twice the initial delay of 500, so a tip that was going to open would have done
      // so.
      if (::GetTickCount() - started < 1200) return false;
      PressKey(d, VK_ESCAPE);
      return true;
    });
    EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
    ASSERT_FALSE(driver.timedOut());
    // Cancel has a tool of its own although it is not in the enabled set.
    EXPECT_EQ(tools, 3) << "LogOff, Restart and Cancel";
    EXPECT_TRUE(emptyTexts);
    EXPECT_FALSE(opened);
  }
  ::FreeLibrary(labels);
}

}  // namespace
