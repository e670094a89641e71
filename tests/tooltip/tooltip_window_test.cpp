// The tooltip's behaviour with the real cursor over real tool windows: when
// a tip opens and closes, which tool it follows, and the bookkeeping of its
// tools and settings.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "support/dialog_driver.h"
#include "sombrel/identity.h"
#include "support/screen.h"
#include "tooltip/rich_tooltip.h"
#include "tooltip/tooltip_harness.h"

using namespace sombrel;
using testing_support::PumpMessages;
using tooltip_test::CentreOf;
using tooltip_test::kFarAway;
using tooltip_test::MoveCursor;
using tooltip_test::Offset;
using tooltip_test::PumpUntil;
using tooltip_test::ToolHost;

namespace {

// Milliseconds to wait for a tip before giving up, well above the 500 ms initial delay that the
// host's settings give.
constexpr DWORD kOpenWithin = 1500;

// Two tools side by side under one tip. A is tool 0 with id 1 and B is tool 1 with id 2, and the
// tests rely on those indexes; a tool added by a test starts at index 2.
class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Out of the way before the windows appear, so that no delay is already running when a test
    // begins.
    MoveCursor(kFarAway);
    host_ = std::make_unique<ToolHost>(100, 200, 500, 250);
    a_ = host_->AddToolWindow({20, 100, 140, 160});
    b_ = host_->AddToolWindow({140, 100, 260, 160});
    ASSERT_TRUE(tip().window());
    // Watching starts before a tip can open, so that tipChanges has the first showing too.
    host_->WatchTip();
    tip().AddTip(a_, CCountedString("<b>Alpha</b><br>The first tool"), nullptr, nullptr, 1);
    tip().AddTip(b_, CCountedString("Beta"), nullptr, nullptr, 2);
    PumpMessages(50);
  }
  void TearDown() override {
    // The cursor leaves while the windows still exist; the next test then finds it where SetUp
    // would put it.
    MoveCursor(kFarAway);
    host_.reset();
  }

  CRichToolTip& tip() { return host_->tip(); }
  const CRichToolTip& tip() const { return host_->tip(); }
  bool Open() { return tip().IsOpen(); }
  // Stricter than Open(): the tip must also belong to a tool. The reverse happens too, since
  // shownTool() can still name a tool after its tip has closed.
  bool Shown() { return tip().IsOpen() && tip().shownTool() >= 0; }
  // A point of the parent that no tool covers, in screen coordinates.
  POINT Background() const {
    // Seventy pixels above the tools, whose tops are at 100 in the parent's client area.
    POINT p{300, 30};
    ::ClientToScreen(host_->parent(), &p);
    return p;
  }
  // Measured from the moves' own times, not from the clock of this process,
  // so that a stall between two moves (when the tip may rightly open) is no
  // failure: the tip opened in the pause between the last move that found it
  // closed and the first that found it open (or the time it was seen open),
  // and that pause must be the initial delay at least.
  ::testing::AssertionResult OpenedOnlyAfterRest() const {
    // Read before anything else, as it stands for the opening time when no later move found the
    // tip open.
    const DWORD seen = ::GetTickCount();
    const auto& moves = host_->moves;
    size_t firstOpen = 0;
    while (firstOpen < moves.size() && !moves[firstOpen].tipOpen) ++firstOpen;
    // Zero means that there were no moves or that the first one already found the tip open. Either
    // way there is no earlier move to measure from, and the subtraction below would index before
    // the start.
    if (firstOpen == 0) return ::testing::AssertionFailure() << "no move found the tip closed";
    // Unsigned subtraction stays right even if the tick count wraps between the two times. With a
    // last move at tick 800 and the tip seen open at 1310, the pause is 510, above the 480 that a
    // 500 ms delay demands.
    const DWORD pause = (firstOpen < moves.size() ? moves[firstOpen].time : seen) - moves[firstOpen - 1].time;
    // Timers and message times share the system tick; a few ms for rounding.
    const DWORD least = static_cast<DWORD>(host_->tip().initialDelay()) - 20;
    if (pause >= least) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "opened " << pause << " ms after move " << firstOpen - 1 << " of "
                                         << moves.size();
  }
  // The cursor on a point of A again by way of B: a new delay for A's tip.
  void RestAgainOn(POINT onA) {
    // Going by way of B is what makes the wait start anew: a repeated position is ignored, and
    // moving about inside A does not reopen a tip that has closed. An ASSERT in here leaves only
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    MoveCursor(CentreOf(b_));
    ASSERT_TRUE(PumpUntil([&] { return tip().pendingTool() == 1; }, kOpenWithin));
    MoveCursor(onA);
    ASSERT_TRUE(PumpUntil([&] { return tip().pendingTool() == 0; }, kOpenWithin));
  }
  // Returns false on a timeout and does not say whose tip is up; a test that cares checks
  // shownTool().
  bool RestUntilShown(POINT p) {
    MoveCursor(p);
    return PumpUntil([&] { return Shown(); }, kOpenWithin);
  }

  std::unique_ptr<ToolHost> host_;
  HWND a_ = nullptr;
  HWND b_ = nullptr;
};

// ---------------------------------------------------------------- opening

TEST_F(ToolTipTest, OpensOnlyOnceTheCursorHasRestedForTheInitialDelay) {
  // A move every 100 ms for 800 ms: each restarts the wait.
  const POINT centre = CentreOf(a_);
  MoveCursor(centre);
  // Alternates 3 pixels either side of the centre, so every move is to a new position. The 800 ms
  // in total outlast the 500 ms delay, so a wait that was not restarted would open the tip midway.
  for (int i = 1; i <= 8; ++i) {
    PumpMessages(100);
    MoveCursor(Offset(centre, i % 2 ? 3 : -3, 0));
  }
  EXPECT_TRUE(PumpUntil([&] { return Shown(); }, kOpenWithin));
  // One move onto the centre and the eight of the loop.
  EXPECT_GE(host_->moves.size(), 9u) << "every move reached the tool";
  EXPECT_TRUE(OpenedOnlyAfterRest());
  EXPECT_EQ(tip().shownTool(), 0);
  // The tool stops being pending once its tip has been painted; from then on shownTool() carries
  // it.
  EXPECT_EQ(tip().pendingTool(), -1) << "painted";
  EXPECT_EQ(tip().current().id, 1);
  // Never activated: the parent keeps the activation and the focus.
  EXPECT_EQ(::GetActiveWindow(), host_->parent());
  // Asks the window as the system does on a click. The answer MA_NOACTIVATE keeps a click on the
  // tip from taking the activation from the parent.
  EXPECT_EQ(::SendMessageA(tip().window(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(host_->parent()),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
}

TEST_F(ToolTipTest, MovesToAnotherTool) {
  ASSERT_TRUE(RestUntilShown(CentreOf(a_)));
  const POINT onB = CentreOf(b_);
  MoveCursor(onB);
  const auto& moves = host_->moves;
  // Waits for the move itself, because until it is handled A's tip is still up and Shown() would
  // be true too early.
  auto reachedB = [&] { return !moves.empty() && moves.back().point.x == onB.x && moves.back().point.y == onB.y; };
  ASSERT_TRUE(PumpUntil(reachedB, kOpenWithin));
  // The one move onto B has to find the tip open and leave it closed; the close may not wait for a
  // timer.
  EXPECT_TRUE(moves.back().tipOpen && !moves.back().tipOpenAfter) << "A's tip goes with the move onto B";
  EXPECT_TRUE(PumpUntil([&] { return Shown(); }, kOpenWithin));
  EXPECT_EQ(tip().shownTool(), 1);
  EXPECT_EQ(tip().current().id, 2);
  RECT r{};
  ::GetWindowRect(tip().window(), &r);
  // The body extends right from the cursor, with the anchor 16 pixels in from its left side.
  EXPECT_EQ(r.left, onB.x - 16) << "beside the cursor on B";
}

// ---------------------------------------------------------------- closing

TEST_F(ToolTipTest, StaysWhileMovingInsideItsToolAndClosesOnLeavingIt) {
  const POINT centre = CentreOf(a_);
  ASSERT_TRUE(RestUntilShown(centre));
  // Still well inside A, which reaches 60 pixels either side of its centre and 30 above and below.
  MoveCursor(Offset(centre, 12, 8));
  PumpMessages(200);
  EXPECT_TRUE(Open()) << "sticky inside the tool";

  MoveCursor(Background());
  EXPECT_TRUE(PumpUntil([&] { return !Open(); }, 1000));
  EXPECT_EQ(tip().pendingTool(), -1);
  EXPECT_EQ(tip().shownTool(), -1);
}

TEST_F(ToolTipTest, AutopopClosesAndOnlyLeavingAndRestingAgainReopens) {
  // Short enough to wait for, yet longer than a paint takes.
  tip().SetDelay(TTDT_AUTOPOP, 800);
  const POINT centre = CentreOf(a_);
  ASSERT_TRUE(RestUntilShown(centre));
  EXPECT_TRUE(PumpUntil([&] { return !Open(); }, 1500)) << "autopop";
  // The tool is kept after the tip has closed, and that is how later moves inside it are known not
  // to deserve a new tip. Only leaving the tool resets it to -1.
  EXPECT_EQ(tip().shownTool(), 0) << "closed, not idle";
  // From when the tip showed and went, so that a stall is no failure.
  const auto& changes = host_->tipChanges;
  ASSERT_GE(changes.size(), 2u);
  // The last two changes must be a showing followed by a going, or the difference below would
  // measure something else.
  ASSERT_TRUE(changes[changes.size() - 2].shown && !changes.back().shown);
  EXPECT_GE(changes.back().time - changes[changes.size() - 2].time, 800u - 20u) << "open for the autopop delay";

  MoveCursor(Offset(centre, 6, 3));
  // Longer than the 500 ms initial delay, so a wait wrongly started by the move would have ended
  // by now.
  PumpMessages(900);
  EXPECT_FALSE(Open()) << "moving inside the same tool does not bring it back";

  MoveCursor(Background());
  EXPECT_TRUE(PumpUntil([&] { return tip().shownTool() == -1; }, 1000)) << "leaving makes it idle";
  // OpenedOnlyAfterRest() looks for the first move that found the tip open. Moves left from the
  // first opening would answer for the wrong one.
  host_->moves.clear();
  MoveCursor(centre);
  EXPECT_TRUE(PumpUntil([&] { return Shown(); }, kOpenWithin)) << "rested again";
  EXPECT_TRUE(OpenedOnlyAfterRest());
}

struct CloseCase {
  const char* name;
  UINT message;  // 0: a real left click
  WPARAM wParam;
};

// Takes the tools and helpers from the plain fixture and adds the parameter through
// WithParamInterface, which is how gtest lets an existing fixture be parameterised.
class ToolTipCloseTest : public ToolTipTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ToolTipCloseTest, ClosesAndStaysClosedWhileTheCursorRests) {
  const CloseCase& c = GetParam();
  ASSERT_TRUE(RestUntilShown(CentreOf(a_)));
  if (c.message == 0) {
    // Neither event has a move flag, so the press and the release happen wherever the cursor
    // rests.
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, input, sizeof(INPUT));
  } else {
    ::PostMessageA(a_, c.message, c.wParam, MAKELPARAM(60, 30));
  }
  EXPECT_TRUE(PumpUntil([&] { return !Open(); }, 500));
  // Outlasts the initial delay. The cursor has not moved, so the tip must not come back by itself.
  PumpMessages(800);
  EXPECT_FALSE(Open());
  EXPECT_EQ(tip().shownTool(), 0);
}

// Apart from the first case, which is real input, each message is posted to tool A's window and
// reaches the tip the way the tool forwards it.
INSTANTIATE_TEST_SUITE_P(Input, ToolTipCloseTest,
                         ::testing::Values(CloseCase{"LeftClick", 0, 0}, CloseCase{"Key", WM_KEYDOWN, 'T'},
                                           CloseCase{"SystemKey", WM_SYSKEYDOWN, VK_MENU},
                                           CloseCase{"RightButton", WM_RBUTTONDOWN, MK_RBUTTON},
                                           CloseCase{"MiddleDoubleClick", WM_MBUTTONDBLCLK, MK_MBUTTON},
                                           CloseCase{"Wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)},
                                           CloseCase{"NonClientClick", WM_NCLBUTTONDOWN, HTNOWHERE},
                                           CloseCase{"FocusLost", WM_KILLFOCUS, 0}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(ToolTipTest, AMoveOverNoToolClosesUnlessTheCursorIsOnAStickyTip) {
  ASSERT_TRUE(RestUntilShown(CentreOf(a_)));
  RECT tipRect{}, toolRect{};
  ::GetWindowRect(tip().window(), &tipRect);
  ::GetWindowRect(a_, &toolRect);
  // On the tip's body where it covers the tool: a tool with the capture
  // would forward this move, which hits no tool.
  const POINT onTip{tipRect.left + 30, toolRect.top + 4};
  ASSERT_LT(onTip.y, tipRect.bottom - 2 - 16) << "inside the body, above the anchor";
  MoveCursor(onTip);
  // The tip decides by where the real cursor is, so the forwarded move has to wait until the
  // cursor has arrived.
  ASSERT_TRUE(PumpUntil([&] { return tip().IsCursorOverTip(); }, 500));
  tip().ForwardMessage(MSG{a_, WM_MOUSEMOVE, 0, 0, 0, onTip});
  PumpMessages(200);
  EXPECT_TRUE(Open()) << "over its own tip a sticky tip stays";

  // What the tip receives goes on to the parent, in the parent's coordinates.
  POINT expected = onTip;
  ::ScreenToClient(host_->parent(), &expected);
  // Looks through all that the parent received, since other moves may come before or after the one
  // expected.
  bool passedOn = false;
  for (const auto& m : host_->received)
    passedOn |= m.message == WM_MOUSEMOVE && m.point.x == expected.x && m.point.y == expected.y;
  EXPECT_TRUE(passedOn);

  const POINT elsewhere = Background();
  MoveCursor(elsewhere);
  PumpMessages(20);
  tip().ForwardMessage(MSG{a_, WM_MOUSEMOVE, 0, 0, 0, elsewhere});
  // Checked with no pumping after ForwardMessage: the tip must be closed by the time that call
  // returns, not at some later timer.
  EXPECT_FALSE(Open());
  EXPECT_EQ(tip().shownTool(), -1);
  EXPECT_EQ(tip().pendingTool(), -1);
}

TEST_F(ToolTipTest, ARepeatedPositionChangesNothing) {
  tip().SetTrackingFlags(0);  // not sticky: any new position in the tool closes the tip
  const POINT centre = CentreOf(a_);
  ASSERT_TRUE(RestUntilShown(centre));
  POINT client = centre;
  ::ScreenToClient(a_, &client);
  // Built like the move that the tool received, with client coordinates in lParam and the screen
  // position in the point.
  const MSG same{a_, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, centre};
  for (int i = 0; i < 3; ++i) tip().ForwardMessage(same);
  EXPECT_TRUE(Open());
  EXPECT_EQ(tip().shownTool(), 0);
  // One pixel further is a new position. With no tracking flags set, that is enough to close the
  // tip, which shows that the three messages before were ignored for being repeats.
  tip().ForwardMessage(MSG{a_, WM_MOUSEMOVE, 0, MAKELPARAM(client.x + 1, client.y), 0, Offset(centre, 1, 0)});
  EXPECT_FALSE(Open());
}

// ---------------------------------------------------------------- bad tools

TEST_F(ToolTipTest, EmptyTextsAndDestroyedWindowsOpenNothingAndHarmNothing) {
  // Becomes tool 2, so the doomed window below is tool 3 and the handle that names no window is
  // tool 4.
  HWND empty = host_->AddToolWindow({300, 100, 420, 160});
  tip().AddTip(empty, CCountedString(""), nullptr, nullptr, 3);
  MoveCursor(CentreOf(empty));
  PumpMessages(900);
  EXPECT_FALSE(Open()) << "empty text";

  // Destroyed while its tip waits, and one never a window at all.
  HWND doomed = host_->AddToolWindow({300, 170, 420, 230});
  tip().AddTip(doomed, CCountedString("Doomed"), nullptr, nullptr, 4);
  tip().AddTip(reinterpret_cast<HWND>(static_cast<intptr_t>(0x7654)), CCountedString("Nobody"), nullptr, nullptr, 5);
  const POINT onDoomed = CentreOf(doomed);
  MoveCursor(onDoomed);
  // Makes sure that the delay is running before the window goes; otherwise the test would cover
  // only a tool that was already dead.
  ASSERT_TRUE(PumpUntil([&] { return tip().pendingTool() == 3; }, 500));
  ::DestroyWindow(doomed);
  PumpMessages(900);
  EXPECT_FALSE(Open()) << "its window went";
  // Messages may still name a window after it is destroyed. They must neither open a tip nor fail.
  tip().ForwardMessage(MSG{doomed, WM_MOUSEMOVE, 0, 0, 0, Offset(onDoomed, 1, 1)});
  tip().ForwardMessage(MSG{doomed, WM_MOUSELEAVE, 0, 0, 0, {}});
  POINT client = onDoomed;
  ::ScreenToClient(host_->parent(), &client);
  // HitTest takes the parent's client coordinates. The tool is still in the list, but with its
  // window gone it has no place to hit.
  EXPECT_EQ(tip().HitTest(client), -1);

  EXPECT_TRUE(RestUntilShown(CentreOf(a_))) << "the good tools still work";

  // The tip's own window destroyed by someone else: the object lets go of it.
  ::DestroyWindow(tip().window());
  // The object must notice the destruction by itself, as nobody told it; a kept handle would be
  // stale.
  EXPECT_EQ(tip().window(), nullptr);
  tip().ForwardMessage(MSG{a_, WM_MOUSEMOVE, 0, 0, 0, Offset(CentreOf(a_), 2, 2)});
  tip().ForwardMessage(MSG{a_, WM_KEYDOWN, 'T', 0, 0, {}});
  // Nothing is left to check: getting through the messages and any timers with no window is the
  // test.
  PumpMessages(700);
}

// ---------------------------------------------------------------- tools and settings

TEST_F(ToolTipTest, AToolOfTheSameWindowAndRectangleIsReplaced) {
  // A tool is identified by its window and rectangle together. The same pair replaces text and id
  // in place and keeps the index; a different rectangle on the same window is appended.
  ASSERT_EQ(tip().toolCount(), 2);
  EXPECT_TRUE(tip().AddTip(a_, CCountedString("Again"), nullptr, nullptr, 7));
  EXPECT_EQ(tip().toolCount(), 2);
  EXPECT_EQ(tip().FindTip(a_, nullptr), 0);
  EXPECT_STREQ(tip().tool(0)->text.c_str(), "Again");
  EXPECT_EQ(tip().tool(0)->id, 7);

  const RECT part{0, 0, 10, 10};
  EXPECT_TRUE(tip().AddTip(a_, CCountedString("Part"), nullptr, &part, 8));
  EXPECT_EQ(tip().toolCount(), 3) << "another rectangle is another tool";
  // Found by the rectangle's values at index 2, after A and B.
  EXPECT_EQ(tip().FindTip(a_, &part), 2);
  const RECT other{1, 1, 5, 5};
  EXPECT_EQ(tip().FindTip(a_, &other), -1);
  EXPECT_EQ(tip().FindTip(nullptr, nullptr), -1);

  POINT inA = CentreOf(a_);
  ::ScreenToClient(host_->parent(), &inA);
  // A's centre lies outside the 10 by 10 part added above, so the tool without a rectangle is the
  // one hit.
  EXPECT_EQ(tip().HitTest(inA), 0);
  POINT inB = CentreOf(b_);
  ::ScreenToClient(host_->parent(), &inB);
  EXPECT_EQ(tip().HitTest(inB), 1);

  tip().RemoveAllTips();
  EXPECT_EQ(tip().toolCount(), 0);
  EXPECT_EQ(tip().HitTest(inA), -1);
  EXPECT_EQ(tip().tool(0), nullptr);
}

TEST_F(ToolTipTest, SettingsChangeAToolOrTheDefaultsAndIgnoreWhatIsOutOfRange) {
  // The panel's settings are the defaults now.
  EXPECT_EQ(tip().defaultStyles(), 0x105u);
  // The arguments are the bits to set, the bits to clear and the tool. Starting from 0x105,
  // setting 0x02 and clearing 0x04 gives 0x103.
  tip().ChangeStyles(0x02, 0x04, 0);
  ASSERT_NE(tip().tool(0), nullptr);
  // The mask records which settings a tool has for itself, and this call has touched its styles
  // alone.
  EXPECT_EQ(tip().tool(0)->mask, CRichToolTip::kHasStyles);
  EXPECT_EQ(tip().tool(0)->styles, 0x103u) << "from the defaults, 0x02 set, 0x04 cleared";
  // Tool 0 now has its own styles, so 0x40 is added to 0x103 and not to the default 0x105.
  tip().ChangeStyles(0x40, 0, 0);
  EXPECT_EQ(tip().tool(0)->styles, 0x143u) << "from the tool's own styles";
  EXPECT_EQ(tip().defaultStyles(), 0x105u);

  tip().SetPlacement(2, 1);
  tip().SetTrackingFlags(0x18, 1);
  tip().SetBackgroundEffect(5, 1);
  // Each setter adds its own bit and keeps those already there.
  EXPECT_EQ(tip().tool(1)->mask, CRichToolTip::kHasPlacement | CRichToolTip::kHasTracking | CRichToolTip::kHasEffect);
  EXPECT_EQ(tip().tool(1)->placement, 2);
  EXPECT_EQ(tip().tool(1)->tracking, 0x18u);
  EXPECT_EQ(tip().tool(1)->effect, 5);

  // Indexes beyond the tools change the defaults; values beyond their
  // tables change nothing.
  tip().SetPlacement(0, 99);
  EXPECT_EQ(tip().defaultPlacement(), 0);
  // Placements run from 0 to 3, so 4 is the first value too high. Called without an index, the
  // setter aims at the defaults.
  for (int bad : {4, -1, 1000}) tip().SetPlacement(bad);
  EXPECT_EQ(tip().defaultPlacement(), 0);
  // Of the delay kinds, the initial and autopop ones are kept. These two must leave both at the
  // values the host configured.
  tip().SetDelay(TTDT_RESHOW, 1);
  tip().SetDelay(TTDT_AUTOMATIC, 1);
  EXPECT_EQ(tip().initialDelay(), 500);
  EXPECT_EQ(tip().autopopDelay(), 10000);
  const int margin = tip().metric(CRichToolTip::kMarginX);
  // The count is the first index past the table and -1 the last one before it.
  tip().SetMetric(CRichToolTip::kMetricCount, 77);
  tip().SetMetric(-1, 77);
  EXPECT_EQ(tip().metric(CRichToolTip::kMarginX), margin);
  const COLORREF border = tip().colorEntry(25);
  // 25 is the last colour entry. Writing to 26 must not spill into it, and reading 26 gives 0.
  tip().SetColorEntry(26, 0x123456);
  tip().SetColorEntry(-1, 0x123456);
  EXPECT_EQ(tip().colorEntry(25), border);
  EXPECT_EQ(tip().colorEntry(26), 0u);

  // True makes the parent the window to be notified, and false clears it again.
  tip().SetNotifyWindow(true);
  EXPECT_EQ(tip().notifyWindow(), host_->parent());
  tip().SetNotifyWindow(false);
  EXPECT_EQ(tip().notifyWindow(), nullptr);
}

// Uses a bare object without the host, so these are the class's own defaults: a 250 ms delay where
// the host's settings give 500, and styles 0x27 where they give 0x105.
TEST(ToolTipObject, DefaultsMetricsWindowAndBinding) {
  auto tip = std::make_unique<CRichToolTip>(::GetModuleHandleA(nullptr));
  EXPECT_EQ(tip->initialDelay(), 250);
  EXPECT_EQ(tip->autopopDelay(), 5000);
  EXPECT_EQ(tip->defaultPlacement(), 3);
  EXPECT_EQ(tip->defaultStyles(), 0x27u);
  EXPECT_EQ(tip->maxTextWidth(), 300);
  EXPECT_EQ(tip->colorEntry(11), 0x0000FFu);
  EXPECT_EQ(tip->colorEntry(18), ::GetSysColor(COLOR_INFOBK));
  // A COLORREF keeps red in the lowest byte, so this is red 0x55, green 0x1A, blue 0x8B.
  EXPECT_EQ(tip->colorEntry(22), 0x8B1A55u);
  EXPECT_EQ(tip->pendingTool(), -1);
  EXPECT_EQ(tip->shownTool(), -1);

  WNDCLASSA wc{};
  // The window class must be registered already, although Create has not been called yet.
  ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), CRichToolTip::kClassName, &wc));
  EXPECT_TRUE(wc.style & CS_SAVEBITS);
  // With no background brush the system does not erase the window before it paints.
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.hCursor, ::LoadCursor(nullptr, IDC_ARROW));

  struct MetricsCase {
    int balloon;
    int expected[CRichToolTip::kMetricCount];
  };
  // The balloon form has values of 16 and 12 in the first four metrics where the plain form has 0,
  // 0, 3 and 1; the rest are the same in both.
  const MetricsCase cases[] = {{1, {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1}}, {0, {0, 0, 3, 1, 4, 4, 12, 16, 16, 1, 1}}};
  for (const MetricsCase& c : cases) {
    // Called twice on the same object, so the second call must also replace the metrics the first
    // one set.
    ASSERT_EQ(tip->Create(::GetDesktopWindow(), c.balloon), 1);
    for (int i = 0; i < CRichToolTip::kMetricCount; ++i) EXPECT_EQ(tip->metric(i), c.expected[i]) << c.balloon << " " << i;
  }
  // Copied out because the object is deleted below, and the handle is needed afterwards to see
  // that its window went too.
  HWND window = tip->window();
  ASSERT_TRUE(::IsWindow(window));
  // The window carries a pointer to its object as a property, which leads from the handle back to
  // the tip.
  EXPECT_EQ(::GetPropA(window, SOMBREL_TOOLTIP_PROPERTY), tip.get());
  const LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
  const LONG_PTR exStyle = ::GetWindowLongPtrA(window, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_VISIBLE);
  EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  // A popup may have an owner; this one must have none, even though Create was given a window.
  EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);
  EXPECT_NE(tip->baseFont().lfHeight, 0) << "the status-bar font";

  tip.reset();
  EXPECT_FALSE(::IsWindow(window)) << "deleting the object destroys its window";
}

// ---------------------------------------------------------------- laid out while waiting

// The tip's window as it shows: place, shape and pixels.
struct ShownTip {
  RECT rect{};
  // Owned by this struct and freed by its destructor.
  HRGN region = nullptr;
  testing_support::Pixels pixels;
  ~ShownTip() {
    if (region) ::DeleteObject(region);
  }
};

// Meant for a fresh ShownTip, as it stores a new region handle over whatever was there. The paint
// is forced and messages are pumped first, so that the pixels are those of a finished window.
void Look(HWND window, ShownTip* out) {
  ::UpdateWindow(window);
  PumpMessages(100);
  ::GetWindowRect(window, &out->rect);
  out->region = ::CreateRectRgn(0, 0, 0, 0);
  ::GetWindowRgn(window, out->region);
  out->pixels = testing_support::CaptureWindow(window);
}

// The delay's end, as its timer brings it.
void EndDelay(CRichToolTip& tip) { ::SendMessageA(tip.window(), WM_TIMER, CRichToolTip::kInitialTimer, 0); }

// Halfway through its delay the tip is measured, placed and shaped; when
// the delay ends it is shown as a tip laid out at that moment would be.
TEST_F(ToolTipTest, ATipLaidOutWhileTheCursorRestsShowsAsOneLaidOutWhenTheDelayEnds) {
  // With a delay of 1000 ms the halfway point is at 500, so pumping for 700 lands after the layout
  // and before the tip would open.
  tip().SetDelay(TTDT_INITIAL, 1000);
  const POINT centre = CentreOf(a_);
  MoveCursor(centre);
  ASSERT_TRUE(PumpUntil([&] { return tip().pendingTool() == 0; }, kOpenWithin));
  PumpMessages(700);
  ASSERT_FALSE(Open());
  EXPECT_GT(tip().textSize().cx, 0) << "measured before the delay ended";
  // Sent rather than waited for, so the tip is open when the call returns.
  EndDelay(tip());
  ASSERT_TRUE(Open());
  ShownTip early;
  Look(tip().window(), &early);

  ASSERT_NO_FATAL_FAILURE(RestAgainOn(centre));
  // This time the delay is cut short before the early layout could run, so measuring, placing and
  // shaping must all happen now.
  EndDelay(tip());  // long before the halfway point
  ASSERT_TRUE(Open());
  ShownTip late;
  Look(tip().window(), &late);

  EXPECT_TRUE(::EqualRect(&early.rect, &late.rect));
  EXPECT_TRUE(::EqualRgn(early.region, late.region));
  ASSERT_FALSE(early.pixels.empty());
  // An exact comparison, possible because both tips opened for the same cursor position with the
  // same settings.
  EXPECT_EQ(early.pixels.bgra, late.pixels.bgra);
}

// A setting changed between the layout and the delay's end is what the tip
// shows.
TEST_F(ToolTipTest, ASettingChangedAfterTheLayoutIsShown) {
  struct Change {
    const char* name;
    std::function<void(CRichToolTip&)> apply;
    // Compares the widths before and after the change, so no font's actual measurements have to be
    // known. A margin 10 wider counts on both sides: 20 in all.
    std::function<bool(LONG before, LONG after)> widthIs;
  } changes[] = {
      {"wider margins", [](CRichToolTip& t) { t.SetMetric(CRichToolTip::kMarginX, t.metric(CRichToolTip::kMarginX) + 10); },
       [](LONG before, LONG after) { return after == before + 20; }},
      {"a narrower wrap", [](CRichToolTip& t) { t.SetMaxTextWidth(40); },
       [](LONG before, LONG after) { return after < before; }},
  };
  tip().SetDelay(TTDT_INITIAL, 1000);
  const POINT centre = CentreOf(a_);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // The first round, without the change, gives the width to compare with. Changes stay in force
    // from one pass to the next, so each pass measures its own starting width.
    ASSERT_NO_FATAL_FAILURE(RestAgainOn(centre));
    PumpMessages(700);
    EndDelay(tip());
    ASSERT_TRUE(Open());
    RECT before{};
    ::GetWindowRect(tip().window(), &before);

    ASSERT_NO_FATAL_FAILURE(RestAgainOn(centre));
    PumpMessages(700);
    // Applied at about 700 of 1000 ms, when the tip is already laid out. A layout that was kept
    // regardless would show the old width.
    change.apply(tip());
    EndDelay(tip());
    ASSERT_TRUE(Open());
    RECT after{};
    ::GetWindowRect(tip().window(), &after);
    EXPECT_TRUE(change.widthIs(before.right - before.left, after.right - after.left))
        << before.right - before.left << " then " << after.right - after.left;
  }
}

// ---------------------------------------------------------------- resources

TEST_F(ToolTipTest, OpeningAndClosingTipsLeaksNoGdiObjects) {
  // Warm up: the first tip makes the caches and fonts that stay.
  ASSERT_TRUE(RestUntilShown(CentreOf(a_)));
  ASSERT_TRUE(RestUntilShown(CentreOf(b_)));
  MoveCursor(Background());
  ASSERT_TRUE(PumpUntil([&] { return !Open(); }, 1000));
  // Measured with the tip closed, as it is again at the end, so an open tip's own objects do not
  // count.
  const int before = tooltip_test::GdiHeadroom();
  // Six openings in all, so even one object lost per tip would show in the difference.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(RestUntilShown(CentreOf(a_))) << i;
    ASSERT_TRUE(RestUntilShown(CentreOf(b_))) << i;
  }
  MoveCursor(Background());
  ASSERT_TRUE(PumpUntil([&] { return !Open(); }, 1000));
  EXPECT_EQ(tooltip_test::GdiHeadroom(), before);
}

}  // namespace
