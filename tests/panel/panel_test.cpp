// The shutdown panel run modally and driven like a user: its buttons and
// place, letters, Enter, Space, Tab, Escape and the mouse, skins from disk,
// RunPanel, and a look at the built-in panel with every action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/panel_fixture.h"
#include "panel/run_panel.h"
#include "panel/sel_shutdown_dlg.h"
#include "imaging/dpi_art.h"
#include "imaging/wic_decoder.h"
#include "power/shutdown_action.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using panel_test::CentreOf;
using panel_test::LeftButton;
using panel_test::MoveCursor;
using panel_test::Solid;
using panel_test::TempSkin;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::FocusThenPress;
using testing_support::PressKey;

namespace {

// The set most tests here enable. Cancel is not part of it, yet the built-in panel shows a Cancel
// button after these three.
constexpr DWORD kThree = kLogOff | kTurnOff | kRestart;

struct Child {
  // The window exists only while the panel runs. After DoModal a test may compare this handle with
  // another one, but must not call into it.
  HWND window;
  int id;
  RECT rect;  // in the panel's client coordinates
};

// In creation order, which is the order of the panel's children.
std::vector<Child> ChildrenOf(HWND panel) {
  std::vector<Child> children;
  // GetWindow walks the siblings from the first child on, so a panel without children gives an
  // empty vector.
  for (HWND c = ::GetWindow(panel, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    // The rectangle first arrives in screen coordinates. MapWindowPoints then treats it as two
    // points and converts both corners. With the panel at (400, 300), a child at (630, 467) on the
    // screen ends up at (230, 167).
    Child child{c, ::GetDlgCtrlID(c), {}};
    ::GetWindowRect(c, &child.rect);
    ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&child.rect), 2);
    children.push_back(child);
  }
  return children;
}

// Comparing the ids as one vector checks the order, the number of buttons and the absence of extra
// ones in a single expectation.
std::vector<int> IdsOf(const std::vector<Child>& children) {
  std::vector<int> ids;
  for (const Child& c : children) ids.push_back(c.id);
  return ids;
}

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != 0; }

// Each half is rounded down by itself, and the tests compare exact pixels, so the order of the
// divisions matters. On a 1024 pixel wide desktop a 313 pixel panel starts at 512 - 156 = 356,
// while halving the difference, 711 / 2, would give 355.
POINT CentredOnTheDesktop(SIZE size) {
  RECT r{};
  ::GetClientRect(::GetDesktopWindow(), &r);
  return POINT{(r.right - r.left) / 2 - size.cx / 2 + r.left, (r.bottom - r.top) / 2 - size.cy / 2 + r.top};
}

// ---------------------------------------------------------------- the built-in panel

TEST(Panel, BuiltInWithThreeActionsPlacesItsButtonsAndCentresItself) {
  CSelShutdownDlg panel;
  panel.SetActions(kThree);
  std::vector<Child> children;
  std::vector<std::string> classes;
  RECT window{}, client{};
  HWND focus = nullptr;
  DWORD afterStrayCommand = 0;
  // DoModal blocks until the panel ends, so the driver must exist before it and does its work from
  // inside the modal loop. The step returns false to be called again, here while the dialog is not
  // there yet, and true once it is finished. Everything to be checked is copied into locals,
  // because the windows are gone when DoModal returns.
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    children = ChildrenOf(d);
    for (const Child& c : children) classes.push_back(testing_support::ClassOf(c.window));
    ::GetWindowRect(d, &window);
    ::GetClientRect(d, &client);
    focus = ::GetFocus();
    ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(999, BN_CLICKED), 0);
    // 999 is the id of no button. SendMessage returns only after the panel has handled the
    // command, so the set read here already shows any effect it had.
    afterStrayCommand = panel.actions();
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  // An assertion, because after a timeout the captured children and rectangles may never have been
  // filled in.
  ASSERT_FALSE(driver.timedOut());

  EXPECT_EQ(IdsOf(children), (std::vector<int>{kLogOff, kTurnOff, kRestart, kCancel}));
  ASSERT_EQ(children.size(), 4u);
  EXPECT_LT(children[0].rect.left, children[1].rect.left);
  EXPECT_LT(children[1].rect.left, children[2].rect.left);
  // The client area is 313 by 198, so the right edge is 313 - 303 = 10 pixels away and the bottom
  // edge 198 - 188 = 10. The button itself is 73 by 21.
  EXPECT_TRUE(SameRect(children[3].rect, {230, 167, 303, 188})) << "Cancel 10 pixels from the bottom-right corner";
  for (const std::string& name : classes) EXPECT_EQ(name, SOMBREL_PNG_BUTTON_CLASS);
  EXPECT_EQ(focus, children[0].window) << "the first button has the focus";

  EXPECT_EQ(client.right, 313);
  EXPECT_EQ(client.bottom, 198);
  const POINT centred = CentredOnTheDesktop(SIZE{313, 198});
  EXPECT_EQ(window.left, centred.x);
  EXPECT_EQ(window.top, centred.y);
  // The window is exactly as wide as its client area, which leaves no room for a frame.
  EXPECT_EQ(window.right - window.left, 313) << "borderless";
  EXPECT_EQ(afterStrayCommand, kThree) << "an unknown command leaves the enabled set";
}

// ---------------------------------------------------------------- keys

struct KeyCase {
  const char* name;
  int focusId;  // 0: leave the first focus
  // Virtual key codes, pressed in this order. For letters the code equals the capital letter, so
  // 'R' can stand here directly.
  std::vector<UINT> keys;
  int result;
  DWORD actions;  // after a result of 1
};

class PanelKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PanelKeyTest, KeysChooseOrCancel) {
  const KeyCase& c = GetParam();
  CSelShutdownDlg panel;
  panel.SetActions(kThree);
  DialogDriver driver(FocusThenPress(c.focusId, c.keys));
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), c.result);
  EXPECT_FALSE(driver.timedOut());
  // Only a choice leaves an action to compare. The 0 in the cancelling rows is a filler and is not
  // checked.
  if (c.result == IDOK) {
    EXPECT_EQ(panel.actions(), c.actions);
  }
}

// Letters choose an action even when the enabled set has no button for it, as 'H' shows with only
// three actions on. Enter and Space differ on Cancel: Enter ends with IDOK and kCancel as the
// action, Space ends with IDCANCEL. Two Tabs from LogOff pass TurnOff and stop on Restart. In the
// last row the final Escape is what ends the panel, so a result of IDCANCEL proves that the keys
// before it chose nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeyTest,
    ::testing::Values(KeyCase{"LetterR", 0, {'R'}, IDOK, kRestart},
                      KeyCase{"LetterOfAnActionNotShown", 0, {'H'}, IDOK, kHibernate},
                      KeyCase{"LetterWOnCancel", kCancel, {'W'}, IDOK, kSwitchUser},
                      KeyCase{"LetterS", kRestart, {'S'}, IDOK, kStandBy},
                      KeyCase{"LetterL", 0, {'L'}, IDOK, kLogOff},
                      KeyCase{"LetterT", 0, {'T'}, IDOK, kTurnOff},
                      // The LogOff button's id is IDOK, TurnOff's is IDCANCEL.
                      KeyCase{"EnterOnLogOff", kLogOff, {VK_RETURN}, IDOK, kLogOff},
                      KeyCase{"EnterOnTurnOff", kTurnOff, {VK_RETURN}, IDOK, kTurnOff},
                      KeyCase{"EnterOnCancel", kCancel, {VK_RETURN}, IDOK, kCancel},
                      KeyCase{"SpaceOnTurnOff", kTurnOff, {VK_SPACE}, IDOK, kTurnOff},
                      KeyCase{"SpaceOnCancel", kCancel, {VK_SPACE}, IDCANCEL, 0},
                      KeyCase{"TabThenEnter", 0, {VK_TAB, VK_TAB, VK_RETURN}, IDOK, kRestart},
                      KeyCase{"Escape", 0, {VK_ESCAPE}, IDCANCEL, 0},
                      KeyCase{"EscapeOnTurnOff", kTurnOff, {VK_ESCAPE}, IDCANCEL, 0},
                      KeyCase{"OtherKeysDoNothing", 0, {'X', VK_F5, '1', VK_ESCAPE}, IDCANCEL, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The arrow keys, typed for real while the panel is in front, walk the
// buttons in their order and back; Enter then chooses where they stopped.
TEST(Panel, RealArrowKeysMoveTheFocusBetweenTheButtons) {
  CSelShutdownDlg panel;
  panel.SetActions(kThree);
  // SendInput feeds the system's input queue and names no window, so the keys go to whatever is in
  // front. That is why the step below waits for the panel to be the foreground window before it
  // types.
  auto type = [](WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    // The arrows of the navigation block are extended keys.
    in[0].ki.dwFlags = in[1].ki.dwFlags = vk == VK_RETURN ? 0 : KEYEVENTF_EXTENDEDKEY;
    // Added with |= so that the release keeps the extended flag of its press.
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
  };
  // Starting on LogOff, the keys lead to TurnOff, Restart, Cancel, back to Restart, TurnOff and
  // LogOff, and Enter then chooses LogOff. Right and Down both go forward, Left and Up both go
  // back.
  const WORD keys[] = {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_LEFT, VK_RETURN};
  std::vector<int> focus;
  size_t next = 0;
  HWND dialog = nullptr;
  DialogDriver driver([&](int tick) {
    if (!dialog) dialog = FindThreadDialog();
    // Waits for the panel to come to the front, but only until tick 40. From then on it types
    // anyway, so that a panel that never comes forward shows up as a failed expectation.
    if (!dialog || (::GetForegroundWindow() != dialog && tick < 40)) return false;
    // The focus is read one tick after a key, when the modal loop has handled it, and just before
    // the next key is typed. Entry i is therefore the result of key i. Seven keys give six
    // entries, since the step finishes with Enter and reads nothing after it.
    if (next > 0) focus.push_back(::GetDlgCtrlID(::GetFocus()));
    type(keys[next++]);
    return next == sizeof(keys) / sizeof(keys[0]);
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDOK);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(focus, (std::vector<int>{kTurnOff, kRestart, kCancel, kRestart, kTurnOff, kLogOff}));
  EXPECT_EQ(panel.actions(), static_cast<DWORD>(kLogOff)) << "Enter chose the button the arrows stopped on";
}

TEST(Panel, TheCloseCommandCancels) {
  CSelShutdownDlg panel;
  panel.SetActions(kThree);
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    // Without a dialog nothing is sent, and the false returned below brings the step back on a
    // later tick.
    if (d) testing_support::Perform(d, testing_support::Gesture::kCloseBox);
    return d != nullptr;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  EXPECT_FALSE(driver.timedOut());
}

// ---------------------------------------------------------------- the mouse

struct ClickCase {
  const char* name;
  DWORD button;
  int result;
};

// Each case runs its own panel with the same three actions, so the button's id is the only thing
// that varies.
class PanelClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(PanelClickTest, AClickChoosesItsButton) {
  const ClickCase& c = GetParam();
  CSelShutdownDlg panel;
  panel.SetActions(kThree);
  // Moving, pressing and releasing each get a tick of their own, so the panel's message loop
  // handles one before the next arrives. The phase advances only once the dialog is found.
  int phase = 0;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    switch (phase++) {
      case 0:
        // A button's control id is its action flag, so the flag finds the window directly.
        MoveCursor(CentreOf(::GetDlgItem(d, static_cast<int>(c.button))));
        return false;
      case 1:
        LeftButton(true);
        return false;
      default:
        LeftButton(false);
        return true;
    }
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), c.result);
  // A run that timed out between press and release would leave the button down for the tests that
  // follow. Releasing once more after an ordinary run changes nothing.
  LeftButton(false);
  EXPECT_FALSE(driver.timedOut());
  if (c.result == IDOK) {
    EXPECT_EQ(panel.actions(), c.button);
  }
}

// A click on Cancel ends with IDCANCEL, as Space does, and not with IDOK and kCancel as Enter
// does.
INSTANTIATE_TEST_SUITE_P(Clicks, PanelClickTest,
                         ::testing::Values(ClickCase{"LogOff", kLogOff, IDOK},
                                           // Id 2, yet its notification is 102, not IDCANCEL.
                                           ClickCase{"TurnOff", kTurnOff, IDOK},
                                           ClickCase{"Restart", kRestart, IDOK},
                                           ClickCase{"Cancel", kCancel, IDCANCEL}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- skins from disk

TEST(Panel, AFileSkinShowsItsOwnButtonsAndEscapeCancelsWithoutACancelButton) {
  TempSkin folder("NoCancel");
  folder.WritePng("bg.png", Solid(120, 80, 0xFF336699));
  // A button picture holds its looks stacked in three equal rows, so this 20 by 30 image makes a
  // button 20 by 10. That gives Restart at (50, 10) the rectangle {50, 10, 70, 20} expected below.
  folder.WritePng("b.png", Solid(20, 30, 0xFFFFCC00));
  folder.WriteIni(
      "[images]\r\nBackGround=bg.png\r\nLogOff=b.png\r\nRestart=b.png\r\n[points]\r\nLogOff=10,10\r\n"
      "Restart=50,10\r\n");
  CSelShutdownDlg panel;
  // Deliberately not the skin's own set: TurnOff is enabled but has no picture, while Restart has
  // a picture but is not enabled.
  panel.SetActions(kLogOff | kTurnOff);
  panel.skin().Load(folder.skinPath().c_str());
  // If the skin did not load, the built-in panel would open and the checks below would fail for a
  // misleading reason.
  ASSERT_FALSE(panel.skin().isBuiltIn());
  std::vector<Child> children;
  RECT client{};
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    children = ChildrenOf(d);
    ::GetClientRect(d, &client);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  EXPECT_FALSE(driver.timedOut());
  // The skin's buttons, whatever is enabled: Restart yes, TurnOff no.
  EXPECT_EQ(IdsOf(children), (std::vector<int>{kLogOff, kRestart}));
  ASSERT_EQ(children.size(), 2u);
  EXPECT_TRUE(SameRect(children[1].rect, {50, 10, 70, 20}));
  // The client area takes the size of the background picture, 120 by 80.
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(client.bottom, 80);
}

// What the administrator turned off has no button even where a file skin
// ships one, and its letter chooses nothing; an allowed letter still does.
TEST(Panel, WhatThePolicyTurnedOffHasNoButtonAndItsLetterDoesNothing) {
  TempSkin folder("Permitted");
  folder.WritePng("bg.png", Solid(120, 80, 0xFF336699));
  folder.WritePng("b.png", Solid(20, 30, 0xFFFFCC00));
  folder.WriteIni(
      "[images]\r\nBackGround=bg.png\r\nLogOff=b.png\r\nRestart=b.png\r\nCancel=b.png\r\n[points]\r\n"
      "LogOff=10,10\r\nRestart=50,10\r\nCancel=90,10\r\n");
  struct Case {
    const char* name;
    bool fileSkin;
    std::vector<UINT> keys;  // pressed one per tick on the first button
    std::vector<int> buttons;
    int result;
    DWORD chosen;
  } cases[] = {
      {"a file skin, a turned-off letter then an allowed one", true, {'R', 'R', 'L'}, {kLogOff, kCancel}, IDOK,
       kLogOff},
      {"the built-in skin", false, {'R', 'T', VK_ESCAPE}, {kLogOff, kCancel}, IDCANCEL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSelShutdownDlg panel;
    panel.SetActions(kLogOff | kTurnOff | kRestart);
    // Hibernate is permitted but not enabled, so it gets no button either. Restart and TurnOff are
    // enabled but not permitted and lose theirs, while Cancel stays although the permitted set
    // does not name it.
    panel.SetPermittedActions(kLogOff | kHibernate);
    if (c.fileSkin) panel.skin().Load(folder.skinPath().c_str());
    std::vector<Child> children;
    size_t pressed = 0;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      // Taken on the first tick with a dialog, before a key is posted. Both cases have buttons, so
      // an empty vector reliably means "not read yet".
      if (children.empty()) children = ChildrenOf(d);
      // With its last key posted the step finishes. Should that key fail to end the panel, the
      // driver is left to time out.
      if (pressed == c.keys.size()) return true;
      HWND first = ::GetWindow(d, GW_CHILD);
      // The key is posted, so it passes through the panel's message loop like a typed one. Its
      // lParam carries a repeat count of 1 in the low word and the scan code from bit 16 up: a
      // scan code of 0x13 gives 0x00130001.
      const UINT key = c.keys[pressed++];
      ::PostMessageA(first, WM_KEYDOWN, key, 1 | (::MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16));
      return false;
    });
    EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), c.result);
    EXPECT_FALSE(driver.timedOut());
    // Tells a letter that was ignored from one that ended the panel early. If the first 'R' had
    // been accepted, the count would stay at 1 instead of reaching 3.
    EXPECT_EQ(pressed, c.keys.size()) << "the panel ended before its last key";
    EXPECT_EQ(IdsOf(children), c.buttons);
    if (c.result == IDOK) {
      EXPECT_EQ(panel.actions(), c.chosen);
    }
  }
}

TEST(Panel, WithoutAnyButtonEnterChoosesNothingAndTheLetterStillWorks) {
  TempSkin folder("NoButtons");
  folder.WritePng("bg.png", Solid(90, 60, 0xFF336699));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\n");
  CSelShutdownDlg panel;
  panel.SetActions(kLogOff | kTurnOff);
  panel.skin().Load(folder.skinPath().c_str());
  HWND dialog = nullptr;
  bool openAfterEnter = false;
  DialogDriver driver([&](int) {
    // Enter is pressed on one tick and its effect is looked at on the next, so the modal loop has
    // a chance to act on it in between.
    if (!dialog) {
      dialog = FindThreadDialog();
      // No button, so no focus to post to: the panel takes the key.
      if (dialog) PressKey(dialog, VK_RETURN);
      return false;
    }
    // Finding the same window again shows that Enter did not end the panel. Only then is the
    // letter sent, straight to the panel, because there is no button to pass it on.
    openAfterEnter = FindThreadDialog() == dialog;
    ::SendMessageA(dialog, WM_KEYDOWN, 'R', 1);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDOK);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_TRUE(openAfterEnter) << "Enter with no button to choose kept the panel open";
  // Restart is neither enabled nor in the skin, yet its letter chooses it.
  EXPECT_EQ(panel.actions(), static_cast<DWORD>(kRestart));
}

// ---------------------------------------------------------------- RunPanel

struct RunCase {
  const char* name;
  int focusId;
  UINT key;
  // What RunPanel returns. It is true for Enter on Cancel as well, so a caller has to expect
  // kCancel as a chosen action.
  bool chosen;
  DWORD action;
};

class RunPanelTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunPanelTest, ReturnsTheChoice) {
  const RunCase& c = GetParam();
  DialogDriver driver(FocusThenPress(c.focusId, {c.key}));
  // An action value that no case expects, so the check below can tell whether RunPanel wrote to
  // the structure. After Escape it must still be there.
  sombrel::ActionChoice chosen{0xDEAD, false};
  // kAskConfirmation travels in the same flags as the actions. The action that comes back is
  // compared exactly, so this bit must not show up in it.
  EXPECT_EQ(RunPanel(nullptr, PluginModule(), kLogOff | kRestart | kAskConfirmation, "", &chosen), c.chosen);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(chosen.action, c.chosen ? c.action : 0xDEADu);
  EXPECT_FALSE(chosen.shiftHeld);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunPanelTest,
                         ::testing::Values(RunCase{"Letter", 0, 'R', true, kRestart},
                                           RunCase{"EnterOnCancelGivesCancel", kCancel, VK_RETURN, true, kCancel},
                                           RunCase{"Escape", 0, VK_ESCAPE, false, 0}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RunPanel, TakesTheSkinPathTheOwnerAndTheResourceModulesLabels) {
  TempSkin folder("ForRunPanel");
  folder.WritePng("bg.png", Solid(150, 70, 0xFF336699));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\n");
  // The panel reads its label texts from this module, so it stays loaded until the last run is
  // over.
  HMODULE labels = ::LoadLibraryA("panel_labels.dll");
  ASSERT_NE(labels, nullptr);
  // Created without WS_VISIBLE, so it never appears. It only gives the panel an owner that
  // GW_OWNER can report.
  HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

  struct Run {
    HMODULE module;
    std::string skinPath;
    // 150 is the width of the skin's background. 313 is the built-in width, which a skin path that
    // does not exist falls back to. For the label module only a lower bound is checked, since its
    // width follows from its texts.
    LONG width;  // 0: wider than the built-in background
  } runs[] = {{PluginModule(), folder.skinPath(), 150},
              {PluginModule(), "NoSuchSkin\\sombrelskin.ini", 313},
              {labels, "", 0}};
  for (const Run& run : runs) {
    RECT client{};
    HWND ownerSeen = nullptr;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      ::GetClientRect(d, &client);
      ownerSeen = ::GetWindow(d, GW_OWNER);
      PressKey(d, VK_ESCAPE);
      return true;
    });
    sombrel::ActionChoice chosen;
    EXPECT_FALSE(RunPanel(owner, run.module, kLogOff | kRestart, run.skinPath.c_str(), &chosen));
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(ownerSeen, owner);
    if (run.width)
      EXPECT_EQ(client.right, run.width) << run.skinPath;
    else
      EXPECT_GT(client.right, 313) << "labels of the resource module widen the row";
  }
  ::DestroyWindow(owner);
  ::FreeLibrary(labels);
}

// ---------------------------------------------------------------- the look

TEST(Panel, TheBuiltInPanelWithEveryActionLooksRight) {
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  testing_support::Pixels shot;
  std::vector<Child> children;
  RECT client{};
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    // The first ticks are left for the panel to appear and paint. The forced redraw that follows
    // finishes before the capture, so the picture is complete.
    if (!d || tick < 3) return false;
    ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    shot = testing_support::CaptureWindow(d);
    children = ChildrenOf(d);
    ::GetClientRect(d, &client);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  ASSERT_FALSE(shot.empty());
  // The picture is kept beside the plug-in folder for a person to look at. A failure to create the
  // folder is ignored because it may already exist, and SavePng fails if it is really missing.
  std::string screens = panel_test::PluginFolder() + "..\\screens";
  ::CreateDirectoryA(screens.c_str(), nullptr);
  EXPECT_TRUE(testing_support::SavePng(shot, screens + "\\panel.png"));

  std::vector<int> inOrder;
  for (const ActionRow& row : kPanelOrder) inOrder.push_back(static_cast<int>(row.flag));
  EXPECT_EQ(IdsOf(children), inOrder);
  // Has to stop the test here: the code below takes the last child and indexes the vector by
  // action number.
  ASSERT_EQ(children.size(), static_cast<size_t>(kPanelButtonCount));
  EXPECT_GT(client.right, 313) << "every action's label does not fit the band";
  const Child& cancel = children.back();
  EXPECT_EQ(cancel.id, static_cast<int>(kCancel));
  // The same 10 pixel margin as on the three-action panel, measured from the right edge because
  // this panel is wider.
  EXPECT_EQ(cancel.rect.right, client.right - 10);
  EXPECT_EQ(cancel.rect.bottom, client.bottom - 10);

  for (int i = 0; i < kActionCount; ++i) {
    const RECT& r = children[i].rect;
    if (i > 0) {
      EXPECT_LT(children[i - 1].rect.left, r.left);
    }
    // The round icon's corner shows the panel beside it, not a black square.
    COLORREF corner = shot.At(r.left, r.top);
    // Three pixels to the left lies outside the button, so this is the plain panel. The second
    // check below is needed too: if both pixels were black, the first would pass.
    COLORREF beside = shot.At(r.left - 3, r.top);
    EXPECT_TRUE(testing_support::Near(corner, beside, 16)) << "button " << children[i].id;
    EXPECT_FALSE(testing_support::Near(corner, RGB(0, 0, 0), 24)) << "button " << children[i].id;

    // Its label: white ink inside the label rectangle.
    const SkinButton* record = panel.skin().FindButton(static_cast<DWORD>(children[i].id));
    ASSERT_NE(record, nullptr);
    // Near adds 1 for each pixel close to white and 0 otherwise. The tolerance and the low limit
    // of 10 allow for smoothed glyph edges, while an empty or clipped label still fails.
    int ink = 0;
    for (int y = record->labelRect.top; y < record->labelRect.bottom; ++y)
      for (int x = record->labelRect.left; x < record->labelRect.right; ++x)
        ink += testing_support::Near(shot.At(x, y), RGB(255, 255, 255), 40);
    EXPECT_GT(ink, 10) << "label of button " << children[i].id;
  }
}

// ---------------------------------------------------------------- pictures kept

// The background, icon sheet, Cancel, caption and logo are decoded once when
// the first panel opens; no paint, hover or repaint of a button decodes
// again, and they stay made for the next panel.
TEST(Panel, EachPictureIsDecodedOnceAndRepaintsDecodeNothing) {
  // Keeps the cursor off the buttons, so that none is hot when the panel opens and the hovers come
  // only from the phases below.
  MoveCursor(POINT{0, 0});
  // Pictures kept from earlier tests would otherwise be reused, and the panel would open with
  // fewer than five decodes.
  ForgetKeptArt();
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  // The counter is only ever compared with a starting value, so decodes made before this test do
  // not matter. The -1 below marks a phase that was never reached, which a plain 0 would hide.
  const long before = DecodedImageCount();
  long atOpen = -1, afterRepaints = -1;
  int phase = 0;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    // Each hover gets its own tick so that it is painted before the next move. The redraw of the
    // panel and its children runs synchronously in the third phase, and the count is read one tick
    // later.
    switch (phase++) {
      case 0:
        atOpen = DecodedImageCount() - before;
        MoveCursor(CentreOf(::GetDlgItem(d, static_cast<int>(kTurnOff))));
        return false;
      case 1:
        MoveCursor(CentreOf(::GetDlgItem(d, static_cast<int>(kRestart))));
        return false;
      case 2:
        MoveCursor(POINT{0, 0});
        ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return false;
      default:
        afterRepaints = DecodedImageCount() - before;
        PressKey(d, VK_ESCAPE);
        return true;
    }
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  EXPECT_EQ(atOpen, 5);
  EXPECT_EQ(afterRepaints, atOpen);

  // The next panel shows the same pictures without decoding any.
  CSelShutdownDlg next;
  next.SetActions(kActionFlags);
  // A fresh starting value, with no call to ForgetKeptArt this time, so whatever the first panel
  // kept must serve the second.
  const long beforeNext = DecodedImageCount();
  long atNextOpen = -1;
  DialogDriver nextDriver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    atNextOpen = DecodedImageCount() - beforeNext;
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(next.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(nextDriver.timedOut());
  EXPECT_EQ(atNextOpen, 0);
}

// The panel paints the buttons in the part it repaints, and only those: a
// button that turned hot while the panel repaints two far corners (whose
// bounds cover the button, though the corners do not) still shows hot.
TEST(Panel, AButtonOutsideThePartThePanelRepaintsPaintsItsOwnNewLook) {
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  MoveCursor(POINT{0, 0});
  testing_support::Pixels normal, afterward, redrawn;
  HWND button = nullptr;
  int phase = 0;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    switch (phase++) {
      case 0: {
        button = ::GetDlgItem(d, static_cast<int>(kTurnOff));
        // The look before the cursor arrives, taken to prove later that hot and normal really
        // differ.
        normal = testing_support::CaptureWindow(button);
        // On the button, so that it stays hot; the move is handled here, at
        // once, before anything paints.
        MoveCursor(CentreOf(button));
        RECT client{};
        ::GetClientRect(button, &client);
        ::SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
        RECT panelRect{};
        ::GetClientRect(d, &panelRect);
        // Two separate corners make an update region whose bounding box is the whole panel. On a
        // 400 by 198 panel they are {0, 0, 4, 4} and {396, 194, 400, 198}, with bounds {0, 0, 400,
        // 198}. Code that goes by the bounds alone would take the button as part of this repaint.
        const RECT topLeft{0, 0, 4, 4};
        const RECT bottomRight{panelRect.right - 4, panelRect.bottom - 4, panelRect.right, panelRect.bottom};
        ::InvalidateRect(d, &topLeft, FALSE);
        ::InvalidateRect(d, &bottomRight, FALSE);
        ::UpdateWindow(d);
        return false;
      }
      case 1:
        // Whatever the button shows after its own normal painting is captured first. Only then is
        // it forced to redraw, which gives the reference picture of the hot look.
        afterward = testing_support::CaptureWindow(button);
        ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return false;
      default:
        redrawn = testing_support::CaptureWindow(button);
        MoveCursor(POINT{0, 0});
        PressKey(d, VK_ESCAPE);
        return true;
    }
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  ASSERT_FALSE(normal.empty());
  ASSERT_EQ(afterward.bgra.size(), redrawn.bgra.size());
  // Without this difference the next check would prove nothing, because a button that never
  // painted its hot look would match as well.
  EXPECT_NE(normal.bgra, redrawn.bgra) << "the hot look differs from the normal one";
  EXPECT_EQ(afterward.bgra, redrawn.bgra) << "the button shows the look it has";
}

// A skin larger than the screen keeps the ground only for the part that can
// be seen; what is seen is the background and the button as drawn.
TEST(Panel, AGroundIsKeptOnlyForThePartOnTheScreen) {
  constexpr int kWidth = 2000, kHeight = 1000;
  testing_support::Pixels back = Solid(kWidth, kHeight, 0);
  // The colour of each pixel tells its position: red is x modulo 256, green is y modulo 256 and
  // blue stays 0x80. Pixel (300, 10) is 0xFF2C0A80, as 300 - 256 = 44 = 0x2C. A background drawn
  // at a wrong offset is thus caught.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      back.bgra[static_cast<size_t>(y) * kWidth + x] = 0xFF000080u | ((x % 256u) << 16) | ((y % 256u) << 8);
  TempSkin folder("Huge");
  folder.WritePng("bg.png", back);
  // Three rows of 30 pixels give a button 40 by 30, and each row has its own colour. At (980, 490)
  // it lies in the middle of the panel, which stays visible when a centred panel is larger than
  // the screen.
  folder.WritePng("b.png", panel_test::Bands(40, 90, {{0, 30, 0xFFFF0000}, {30, 60, 0xFF00FF00}, {60, 90, 0xFF0000FF}}));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nLogOff=b.png\r\n[points]\r\nLogOff=980,490\r\n");
  MoveCursor(POINT{0, 0});
  CSelShutdownDlg panel;
  panel.SetActions(kLogOff | kTurnOff);
  panel.skin().Load(folder.skinPath().c_str());
  ASSERT_FALSE(panel.skin().isBuiltIn());
  RECT area{}, onScreen{}, window{};
  testing_support::Pixels shot;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    // Read while the panel is open and in the panel's own coordinates, unlike the window rectangle
    // below.
    area = panel.ground().area();
    ::GetWindowRect(d, &window);
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::IntersectRect(&onScreen, &window, &screen);
    shot = testing_support::CaptureScreen(onScreen);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  // The window keeps the full width of the picture; it is not cut down to the screen.
  EXPECT_EQ(window.right - window.left, kWidth);
  // The part of the panel on the screen, in the panel's own coordinates.
  ::OffsetRect(&onScreen, -window.left, -window.top);
  // Centred on a 1024 by 768 screen, the panel starts at (-488, -116). The visible part {0, 0,
  // 1024, 768} then becomes {488, 116, 1512, 884} in panel coordinates.
  EXPECT_TRUE(::EqualRect(&area, &onScreen)) << area.left << "," << area.top << " " << area.right << ","
                                             << area.bottom;
  ASSERT_FALSE(shot.empty());
  // Two points near opposite corners and one near the top, clear of the button. The picture begins
  // at the area's corner, so that corner is subtracted to find the pixel, while the expected
  // colour uses the panel coordinate itself.
  for (POINT p : {POINT{area.left + 5, area.top + 7}, POINT{area.right - 3, area.bottom - 2},
                  POINT{(area.left + area.right) / 2, area.top + 40}}) {
    EXPECT_EQ(shot.At(p.x - area.left, p.y - area.top), RGB(p.x % 256, p.y % 256, 0x80)) << p.x << "," << p.y;
  }
  // The button shows its first row.
  EXPECT_EQ(shot.At(1000 - area.left, 500 - area.top), RGB(255, 0, 0));
}

}  // namespace
