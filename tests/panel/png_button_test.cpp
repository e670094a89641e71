// The image push button on its own: where it is made, what keys do, the
// real mouse pressing, dragging and leaving it, and who deletes the object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/panel_fixture.h"
#include "panel/png_button.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/screen.h"
#include "ui/plugin_module.h"
#include "ui/window_class.h"

using namespace sombrel;
using panel_test::CentreOf;
using panel_test::LeftButton;
using panel_test::MoveCursor;
using panel_test::PumpUntil;
using panel_test::RecordingParent;

namespace {

// Must lie off the parent window and also on the screen: Windows clamps the cursor to the desktop,
// and the polling test checks that it arrived at exactly this point.
constexpr POINT kFarAway{1000, 740};
// Milliseconds a wait may last before it counts as failed. A wait ends as soon as its condition
// holds, so a passing test seldom uses it up.
constexpr DWORD kWait = 1500;

// Gives each test a fresh parent window and a skin laid out for two buttons. The mouse is the real
// one, so its position and left button outlive a test and have to be put back.
class PngButtonTest : public ::testing::Test {
 protected:
  // The cursor is moved off before the parent exists, so that a new button does not start out
  // hovered.
  void SetUp() override {
    MoveCursor(kFarAway);
    parent_ = std::make_unique<RecordingParent>(60, 60, 313, 198);
    ASSERT_TRUE(parent_->window());
    testing_support::Canvas canvas(1, 1);
    SIZE size{};
    // Only log off and turn off are laid out. The tests that expect Create to fail rely on the
    // other actions, such as kHibernate and kStandBy, having no place in this skin.
    skin_.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff, &size);
  }
  // The left button is let go first, because a test stopped by a failed ASSERT may still be
  // holding it down. The last pump drains what the input and the destroyed windows left in the
  // queue.
  void TearDown() override {
    LeftButton(false);
    MoveCursor(kFarAway);
    parent_.reset();
    testing_support::PumpMessages(20);
  }

  // On success the window owns the object and deletes it when destroyed, so callers must not
  // delete what they get. On failure no window took it over, so it is deleted here and null is
  // returned.
  CPngButton* Make(DWORD action) {
    auto* button = new CPngButton();
    if (!button->Create(parent_->window(), &skin_, action)) {
      delete button;
      return nullptr;
    }
    ::UpdateWindow(button->window());
    return button;
  }

  // The wParam of each WM_COMMAND the parent got, in order: the control id in the low word, the
  // notification code in the high word.
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> ids;
    for (const auto& m : parent_->received)
      if (m.message == WM_COMMAND) ids.push_back(m.wParam);
    return ids;
  }

  // The real cursor over the button, and the button seeing it.
  bool Hover(CPngButton* button) {
    MoveCursor(CentreOf(button->window()));
    // Both are waited for, since the leaving tests start from a button that shows the hover and is
    // also polling for its end.
    return PumpUntil([&] { return button->state() == kStateHot && button->tracking(); }, kWait);
  }

  // Declared before parent_ so that it is destroyed after it: the buttons are handed a pointer to
  // this skin and live as long as the parent's windows do.
  CSkin skin_;
  std::unique_ptr<RecordingParent> parent_;
};

// ---------------------------------------------------------------- creation

TEST_F(PngButtonTest, CreateMakesAWindowOnlyWhereTheSkinPlacesOne) {
  auto* missing = new CPngButton();
  EXPECT_EQ(missing->Create(parent_->window(), &skin_, kHibernate), 0);
  EXPECT_EQ(missing->window(), nullptr);
  // The failed Create must not leave a half-made child window on the parent either.
  EXPECT_EQ(::GetWindow(parent_->window(), GW_CHILD), nullptr);
  delete missing;

  CPngButton* button = Make(kTurnOff);
  ASSERT_NE(button, nullptr);
  HWND w = button->window();
  EXPECT_EQ(testing_support::ClassOf(w), SOMBREL_PNG_BUTTON_CLASS);
  EXPECT_EQ(::GetDlgCtrlID(w), static_cast<int>(kTurnOff));
  EXPECT_EQ(::GetParent(w), parent_->window());
  EXPECT_EQ(::GetPropA(w, SOMBREL_PNG_BUTTON_PROPERTY), button);
  const LONG_PTR style = ::GetWindowLongPtrA(w, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  EXPECT_TRUE(::GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  // Exactly DLGC_BUTTON, with no flag asking for all keys, so a dialog keeps handling Tab and the
  // like itself.
  EXPECT_EQ(::SendMessageA(w, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);

  RECT placed{}, expected{};
  ::GetWindowRect(w, &placed);
  ::MapWindowPoints(nullptr, parent_->window(), reinterpret_cast<POINT*>(&placed), 2);
  // The skin gives its rectangles in the parent's client coordinates, which is why the window's
  // screen rectangle is mapped before the two are compared.
  ASSERT_TRUE(skin_.GetButtonRect(kTurnOff, &expected));
  EXPECT_TRUE(::EqualRect(&placed, &expected));

  WNDCLASSA wc{};
  ASSERT_TRUE(::GetClassInfoA(PluginModule(), SOMBREL_PNG_BUTTON_CLASS, &wc));
  // Compared whole, so an added CS_DBLCLKS would fail here: with it, the second of two quick
  // presses would arrive as a double click message and not as WM_LBUTTONDOWN.
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(wc.hCursor, ::LoadCursor(nullptr, IDC_HAND));
  EXPECT_EQ(button->state(), kStateNormal);
}

// ---------------------------------------------------------------- keys

struct KeyCase {
  const char* name;
  UINT message;
  WPARAM key;
  // Every case starts from a newly made button in kStateNormal, so SpaceUp is tested without a
  // SpaceDown before it and still has to notify.
  int state;              // afterwards
  bool notifies;          // WM_COMMAND 102 to the parent
  UINT forwardedMessage;  // 0: nothing reaches the parent but a notification
};

class PngButtonKeyTest : public PngButtonTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PngButtonKeyTest, KeysNotifyPressOrGoToTheParent) {
  const KeyCase& c = GetParam();
  CPngButton* button = Make(kTurnOff);
  ASSERT_NE(button, nullptr);
  // Any recognisable value would do. It is compared again below to show that a forwarded key keeps
  // its lParam unchanged.
  const LPARAM lParam = 0x001F0001;
  ::SendMessageA(button->window(), c.message, c.key, lParam);

  EXPECT_EQ(button->state(), c.state);
  std::vector<WPARAM> commands = Commands();
  if (c.notifies) {
    ASSERT_EQ(commands.size(), 1u);
    // kTurnOff is 2, so the id is 102; BN_CLICKED is 0 and leaves the high word empty.
    EXPECT_EQ(commands[0], MAKEWPARAM(102, BN_CLICKED)) << "the action plus 100";
    EXPECT_EQ(parent_->received[0].lParam, reinterpret_cast<LPARAM>(button->window()));
  } else {
    EXPECT_TRUE(commands.empty());
  }
  int forwarded = 0;
  // Everything the parent recorded other than WM_COMMAND counts as forwarded, so an unexpected
  // message fails the case even when it expects none.
  for (const auto& m : parent_->received) {
    if (m.message == WM_COMMAND) continue;
    ++forwarded;
    EXPECT_EQ(m.message, c.forwardedMessage);
    EXPECT_EQ(m.wParam, c.key);
    EXPECT_EQ(m.lParam, lParam);
  }
  EXPECT_EQ(forwarded, c.forwardedMessage ? 1 : 0);
}

// The names become part of the test names, where googletest accepts only letters, digits and
// underscores. OtherChar is swallowed: it neither notifies nor reaches the parent.
INSTANTIATE_TEST_SUITE_P(
    Keys, PngButtonKeyTest,
    ::testing::Values(KeyCase{"EnterDown", WM_KEYDOWN, VK_RETURN, kStateNormal, true, 0},
                      KeyCase{"SpaceDown", WM_KEYDOWN, VK_SPACE, kStatePressed, false, 0},
                      KeyCase{"SpaceUp", WM_KEYUP, VK_SPACE, kStateNormal, true, 0},
                      KeyCase{"LetterDown", WM_KEYDOWN, 'R', kStateNormal, false, WM_KEYDOWN},
                      KeyCase{"LetterUp", WM_KEYUP, 'R', kStateNormal, false, WM_KEYUP},
                      KeyCase{"EscapeDown", WM_KEYDOWN, VK_ESCAPE, kStateNormal, false, WM_KEYDOWN},
                      KeyCase{"CarriageReturnChar", WM_CHAR, '\r', kStateNormal, true, 0},
                      KeyCase{"OtherChar", WM_CHAR, 'r', kStateNormal, false, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the real mouse

// The button's hover polls as its timer delivers them (their time stamps),
// pumped one message at a time until done() holds or `most` polls came.
struct Polls {
  std::vector<DWORD> stamps;
  bool done = false;
};

// Pumps the queue itself so that it can count the button's timer messages as they pass. The button
// must outlive the call, as its window is read for each message.
Polls PumpPolls(const CPngButton* button, const std::function<bool()>& done, size_t most) {
  Polls polls;
  const DWORD start = ::GetTickCount();
  // Only a guard against a poll that never comes; the bounds are in polls.
  const DWORD guard = 4 * kWait;
  // done() is asked before the count is compared, so a condition met by the last allowed poll
  // still counts as met.
  while (!(polls.done = done()) && polls.stamps.size() < most && ::GetTickCount() - start < guard) {
    MSG msg;
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      // The wait above ends after 5 ms even without input, so done() and the guard are checked
      // again on an idle queue.
      continue;
    }
    // A poll is recorded before it is dispatched, so the one that makes done() true is included in
    // the count.
    if (msg.message == WM_TIMER && msg.hwnd == button->window() && msg.wParam == CPngButton::kHoverTimer)
      polls.stamps.push_back(msg.time);
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return polls;
}

TEST_F(PngButtonTest, LeavingIsNoticedByPollingWithoutAMouseMove) {
  CPngButton* button = Make(kLogOff);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Hover(button));
  // Resting on the button, it polls at its own interval.
  const Polls resting = PumpPolls(button, [] { return false; }, 4);
  ASSERT_EQ(resting.stamps.size(), 4u) << "a hovered button polls the cursor";
  // Four stamps enclose three intervals: stamps of 0, 50, 100 and 150 would give 150 / 3 = 50. The
  // factor of four below leaves room for late timers.
  const DWORD spacing = (resting.stamps.back() - resting.stamps.front()) / 3;
  EXPECT_LE(spacing, 4 * CPngButton::kHoverInterval) << "one poll per tick of the button's interval";

  // Off the parent altogether: no window of ours gets a WM_MOUSEMOVE.
  MoveCursor(kFarAway);
  POINT cursor{};
  ASSERT_TRUE(::GetCursorPos(&cursor));
  ASSERT_EQ(cursor.x, kFarAway.x);
  ASSERT_EQ(cursor.y, kFarAway.y);
  // One poll more than the test accepts is allowed, so a button that is slightly late fails on the
  // count and not as one that never noticed.
  const Polls leaving =
      PumpPolls(button, [&] { return button->state() == kStateNormal && !button->tracking(); }, 3);
  EXPECT_TRUE(leaving.done) << "the button still shows the cursor after " << leaving.stamps.size() << " polls";
  EXPECT_LE(leaving.stamps.size(), 2u) << "the first poll after the cursor left, or the next, notices it";
  EXPECT_TRUE(Commands().empty());
}

TEST_F(PngButtonTest, PressDragOffAndReleaseOutsideSendsNothing) {
  CPngButton* button = Make(kLogOff);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Hover(button));
  LeftButton(true);
  ASSERT_TRUE(PumpUntil([&] { return button->state() == kStatePressed && button->mouseDown(); }, kWait));
  // The capture is what brings the button the moves and the release that happen outside its
  // window.
  EXPECT_EQ(::GetCapture(), button->window());

  MoveCursor(kFarAway);
  EXPECT_TRUE(PumpUntil([&] { return button->state() == kStateHot; }, kWait)) << "held, but off the button";
  EXPECT_TRUE(button->mouseDown());

  LeftButton(false);
  EXPECT_TRUE(PumpUntil([&] { return !button->mouseDown(); }, kWait));
  EXPECT_EQ(button->state(), kStateNormal);
  EXPECT_NE(::GetCapture(), button->window());
  EXPECT_TRUE(Commands().empty());
}

// The quick gesture: the cursor leaves and the button goes up in one burst
// of input, before any hover poll could notice.
TEST_F(PngButtonTest, PressDragOffAndReleaseAtOnceSendsNothing) {
  CPngButton* button = Make(kLogOff);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Hover(button));
  LeftButton(true);
  ASSERT_TRUE(PumpUntil([&] { return button->state() == kStatePressed && button->mouseDown(); }, kWait));

  const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input[2] = {};
  input[0].type = INPUT_MOUSE;
  // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size. On a screen
  // 1920 wide, x = 1000 becomes 1000 * 65535 / 1919 = 34150.
  input[0].mi.dx = kFarAway.x * 65535 / (screenW - 1);
  input[0].mi.dy = kFarAway.y * 65535 / (screenH - 1);
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // One call puts both events into the input stream with nothing in between; two calls could let a
  // hover poll run between them.
  ASSERT_EQ(::SendInput(2, input, sizeof(INPUT)), 2u);

  EXPECT_TRUE(PumpUntil([&] { return !button->mouseDown(); }, kWait));
  // The press has ended by now, but a wrong notification might still be on its way, so the queue
  // is pumped a little longer before none is asserted.
  testing_support::PumpMessages(100);
  EXPECT_TRUE(Commands().empty()) << "released outside the button";
  EXPECT_EQ(button->state(), kStateNormal);
}

TEST_F(PngButtonTest, CaptureTakenAwayWhileHeldEndsThePress) {
  CPngButton* button = Make(kLogOff);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Hover(button));
  LeftButton(true);
  ASSERT_TRUE(PumpUntil([&] { return button->state() == kStatePressed && button->mouseDown(); }, kWait));
  // Another window takes the mouse, as a system dialog would.
  ::SetCapture(parent_->window());
  // Checked without pumping: SetCapture sends WM_CAPTURECHANGED straight to the window losing the
  // mouse before it returns.
  EXPECT_FALSE(button->mouseDown());
  EXPECT_EQ(button->state(), kStateNormal);
  ::ReleaseCapture();
  LeftButton(false);
  // The condition never holds, so this pumps for the full 200 ms and lets the late release arrive.
  PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(PngButtonTest, PressDragOffAndBackOnThenReleaseNotifies) {
  CPngButton* button = Make(kLogOff);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Hover(button));
  LeftButton(true);
  ASSERT_TRUE(PumpUntil([&] { return button->state() == kStatePressed; }, kWait));
  MoveCursor(kFarAway);
  ASSERT_TRUE(PumpUntil([&] { return button->state() == kStateHot; }, kWait));

  MoveCursor(CentreOf(button->window()));
  EXPECT_TRUE(PumpUntil([&] { return button->state() == kStatePressed; }, kWait)) << "pressed again";
  LeftButton(false);
  EXPECT_TRUE(PumpUntil([&] { return !Commands().empty(); }, kWait));
  // Gives a second, mistaken notification time to arrive, as the next check demands exactly one.
  testing_support::PumpMessages(60);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{MAKEWPARAM(101, BN_CLICKED)});
  EXPECT_FALSE(button->mouseDown());
  EXPECT_NE(button->state(), kStatePressed) << "released: Normal, or Hot again under the cursor";
}

struct CoverCase {
  const char* name;
  const char* className;
  bool systemClass;  // else registered here
  bool stillOver;
};

class PngButtonCoverTest : public PngButtonTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(PngButtonCoverTest, OnlyATooltipOrAMenuUnderTheCursorKeepsTheHover) {
  const CoverCase& c = GetParam();
  // A class of that name in another module, so the plug-in's own classes
  // stay free for the components that own them.
  static HMODULE coverModule = ::LoadLibraryA("panel_labels.dll");
  // The static handle is loaded once and never freed, so the module stays in place for classes
  // registered under it by earlier cases.
  ASSERT_NE(coverModule, nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = coverModule;
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = c.className;
  if (!c.systemClass) {
    ASSERT_TRUE(RegisterWindowClassOnce(wc));
  }

  CPngButton* button = Make(kLogOff);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Hover(button));
  const POINT at = CentreOf(button->window());
  // A 12 by 12 popup centred on the cursor, topmost so that it covers the button and never
  // activated by its own creation. It has no owner, so the test has to destroy it.
  HWND cover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, c.className, "", WS_POPUP | WS_VISIBLE,
                                 at.x - 6, at.y - 6, 12, 12, nullptr, nullptr, c.systemClass ? nullptr : coverModule, nullptr);
  ASSERT_NE(cover, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(at) == cover; }, kWait));

  if (c.stillOver) {
    // Staying hot gives no event to wait for, so time is allowed for several polls to go wrong.
    testing_support::PumpMessages(300);
    EXPECT_EQ(button->state(), kStateHot);
    EXPECT_TRUE(button->tracking());
  } else {
    EXPECT_TRUE(PumpUntil([&] { return button->state() == kStateNormal; }, kWait));
  }
  ::DestroyWindow(cover);
}

INSTANTIATE_TEST_SUITE_P(Covers, PngButtonCoverTest,
                         ::testing::Values(CoverCase{"Tooltip", SOMBREL_TOOLTIP_CLASS, false, true},
                                           CoverCase{"Menu", "#32768", true, true},
                                           CoverCase{"OtherWindow", "PanelTestCover", false, false}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- ownership

struct CountedButton : CPngButton {
  // Shared by all the tests that count deletions, so each sets it to zero before making a button.
  static int deleted;
  ~CountedButton() override { ++deleted; }
};
int CountedButton::deleted = 0;

TEST_F(PngButtonTest, TheWindowDeletesItsObjectOnceAndUnbindsIt) {
  CountedButton::deleted = 0;
  auto* first = new CountedButton();
  auto* second = new CountedButton();
  ASSERT_TRUE(first->Create(parent_->window(), &skin_, kLogOff));
  ASSERT_TRUE(second->Create(parent_->window(), &skin_, kTurnOff));
  // Copied now because the object is gone once its window is destroyed, and first may not be used
  // after that.
  HWND firstWindow = first->window();

  ::DestroyWindow(firstWindow);
  EXPECT_EQ(CountedButton::deleted, 1);
  EXPECT_FALSE(::IsWindow(firstWindow));

  // The parent going takes the other button with it.
  parent_.reset();
  EXPECT_EQ(CountedButton::deleted, 2);

  // A failed Create leaves the object to its caller.
  parent_ = std::make_unique<RecordingParent>(60, 60, 313, 198);
  auto* unplaced = new CountedButton();
  EXPECT_EQ(unplaced->Create(parent_->window(), &skin_, kStandBy), 0);
  parent_.reset();
  // Still two: the parent going must not touch an object whose Create failed.
  EXPECT_EQ(CountedButton::deleted, 2);
  delete unplaced;
  EXPECT_EQ(CountedButton::deleted, 3);
}

TEST_F(PngButtonTest, AWindowDestroyedWhileBeingMadeLeavesTheObjectToTheCaller) {
  CountedButton::deleted = 0;
  // Windows sends the parent WM_PARENTNOTIFY for WM_CREATE while CreateWindowEx is still running,
  // with the child's handle in lParam. The window is therefore destroyed inside Create, before its
  // caller has a result.
  parent_->onParentNotify = [](WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WM_CREATE) ::DestroyWindow(reinterpret_cast<HWND>(lParam));
  };
  auto* button = new CountedButton();
  EXPECT_EQ(button->Create(parent_->window(), &skin_, kLogOff), 0);
  EXPECT_EQ(CountedButton::deleted, 0) << "the window did not take the object with it";
  delete button;
  EXPECT_EQ(CountedButton::deleted, 1);
}

TEST_F(PngButtonTest, AParentMayDestroyTheButtonWhileItIsNotified) {
  CountedButton::deleted = 0;
  auto* button = new CountedButton();
  ASSERT_TRUE(button->Create(parent_->window(), &skin_, kLogOff));
  HWND w = button->window();
  // The window is destroyed from within the button's own handling of the release, so that handler
  // resumes after its window has gone.
  parent_->onCommand = [&](WPARAM, LPARAM lParam) { ::DestroyWindow(reinterpret_cast<HWND>(lParam)); };
  ::SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(::IsWindow(w));
  EXPECT_EQ(CountedButton::deleted, 1);
  EXPECT_EQ(Commands().size(), 1u);
  // No capture may be left behind by the press, even though the window died before its click was
  // finished.
  EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
