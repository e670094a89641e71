// The panel for screen readers and the keyboard: what a reader in another
// thread reads of each button, its default action, the focus events on Tab
// and the arrows, and the focus shown as the Hot look once the keyboard is
// used, while the mouse keeps deciding the look of the button it is over.
#include <windows.h>
#include <oleacc.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/panel_fixture.h"
#include "panel/png_button.h"
#include "panel/sel_shutdown_dlg.h"
#include "power/shutdown_action.h"
#include "support/accessible_probe.h"
#include "support/dialog_driver.h"
#include "support/process.h"
#include "support/screen.h"
#include "ui/live_objects.h"
#include "ui/plugin_module.h"
#include "ui/window_accessible.h"

using namespace sombrel;
using testing_support::AccessibleFacts;
using testing_support::AccessibleProbe;
using testing_support::ApartmentForTest;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::Pixels;
using testing_support::PressKey;

namespace {


std::vector<HWND> ButtonsOf(HWND panel) {
  std::vector<HWND> buttons;
  for (HWND c = ::GetWindow(panel, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (testing_support::ClassOf(c) == CPngButton::kClassName) buttons.push_back(c);
  }
  return buttons;
}

int Shown(HWND button) {
  const CPngButton* b = CPngButton::FromWindow(button);
  return b ? b->shownState() : -1;
}

// The part of a picture of the panel that one of its buttons covers.
Pixels Cut(const Pixels& panel, HWND dialog, HWND button) {
  RECT r{};
  ::GetWindowRect(button, &r);
  RECT d{};
  ::GetWindowRect(dialog, &d);
  Pixels out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int px = r.left - d.left + x, py = r.top - d.top + y;
      const bool inside = px >= 0 && py >= 0 && px < panel.width && py < panel.height;
      out.bgra.push_back(inside ? panel.bgra[static_cast<size_t>(py) * panel.width + px] : 0);
    }
  }
  return out;
}

// The state a reader in this thread reads of a button.
LONG StateOf(HWND button) {
  IAccessible* object = nullptr;
  const LRESULT answer = ::SendMessageA(button, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  if (FAILED(::ObjectFromLresult(answer, kIIDAccessible, 0, reinterpret_cast<void**>(&object))) || !object) return -1;
  VARIANT self, state;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  ::VariantInit(&state);
  object->get_accState(self, &state);
  object->Release();
  return state.vt == VT_I4 ? state.lVal : -1;
}

Pixels Picture(HWND dialog) {
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return testing_support::CaptureWindow(dialog);
}

// ---------------------------------------------------------------- reading

struct Expected {
  const char* name;
  const char* shortcut;  // "" for none
  const char* description;
};

// The six actions the readers' words and the looks below are written for.
constexpr DWORD kDescribedActions = kLogOff | kTurnOff | kRestart | kStandBy | kHibernate | kSwitchUser;

TEST(PanelAccess, EachButtonTellsAReaderItsNameRoleKeyAndAction) {
  ApartmentForTest apartment;
  ASSERT_TRUE(testing_support::ParkCursor());
  const Expected expected[] = {
      {"Switch User", "W",
       "Switch User (W) Lets another user log on while your programs and files remain open. (You can also switch "
       "users by pressing the Windows logo key + L) Right-click to do this later."},
      {"Log off", "L",
       "Log off (L) Ends your session, leaving the computer running on full power. Right-click to do this later."},
      {"Stand by", "S",
       "Stand by (S) Maintains your session, keeping the computer running on low power with data still in memory. "
       "Right-click to do this later."},
      {"Hibernate", "H",
       "Hibernate (H) Saves your session to disk so that you can safely turn off power. Your session is restored "
       "the next time you start Windows. Right-click to do this later."},
      {"Turn Off", "T",
       "Turn Off (T) Ends your session and shuts down Windows so that you can safely turn off power. Hold Shift for a "
       "full shutdown. Right-click to do this later."},
      {"Restart", "R",
       "Restart computer (R) Ends your session, shuts down Windows, and starts Windows again. Hold Shift to restart "
       "to the startup options. Right-click to do this later."},
      // Escape closes the panel, and a reader says so.
      {"Cancel", "Esc", "Close this window"},
  };
  CSelShutdownDlg panel;
  panel.SetActions(kDescribedActions);
  std::vector<HWND> buttons;
  std::vector<std::string> windowTexts;
  std::vector<AccessibleFacts> read;
  std::string panelText;
  std::unique_ptr<AccessibleProbe> probe;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    if (buttons.empty()) {
      buttons = ButtonsOf(d);
      for (HWND b : buttons) windowTexts.push_back(testing_support::WindowText(b));
      panelText = testing_support::WindowText(d);
      // The panel itself last: what a reader says when it opens.
      buttons.push_back(d);
    }
    // One reader at a time, each on its own thread; this one keeps pumping.
    if (probe && !probe->done()) return false;
    if (probe) read.push_back(probe->facts());
    if (read.size() == buttons.size()) {
      PressKey(d, VK_ESCAPE);
      return true;
    }
    probe = std::make_unique<AccessibleProbe>(buttons[read.size()], false);
    return false;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_EQ(read.size(), std::size(expected) + 1);
  EXPECT_EQ(panelText, "Sombrel Shut Down");
  EXPECT_EQ(read.back().found, S_OK);
  EXPECT_EQ(read.back().name, "Sombrel Shut Down");
  read.pop_back();
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const AccessibleFacts& f = read[i];
    EXPECT_EQ(f.found, S_OK);
    // The window text names the button for tools that read only that.
    EXPECT_EQ(windowTexts[i], expected[i].name);
    EXPECT_EQ(f.name, expected[i].name);
    EXPECT_EQ(f.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(f.shortcut, expected[i].shortcut);
    EXPECT_EQ(f.defaultAction, "Press");
    EXPECT_EQ(f.description, expected[i].description);
    EXPECT_TRUE(f.hasParent);
    // The first button has the focus, hidden until the keyboard is used.
    const LONG focused = i == 0 ? STATE_SYSTEM_FOCUSED : 0;
    EXPECT_EQ(f.state, STATE_SYSTEM_FOCUSABLE | focused);
  }
}

TEST(PanelAccess, ALanguageModuleGivesWhatTheReaderSays) {
  ApartmentForTest apartment;
  struct Case {
    const char* module;
    const char* logOff;
    const char* letter;
    const char* press;
    const char* cancel;
    const char* escape;
    const char* panel;
  } cases[] = {
      {"sombrel_de.dll", "Abmelden", "A", "Dr\xfc" "cken", "Abbrechen", "Esc", "Sombrel Herunterfahren"},
      {"sombrel_fr.dll", "Fermer la session", "F", "Appuyer", "Annuler", "\xC9" "chap", "Sombrel Arr\xEAter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    HMODULE module = ::LoadLibraryA(c.module);
    ASSERT_NE(module, nullptr);
    CSelShutdownDlg panel;
    panel.SetStringModule(module);
    panel.SetActions(kLogOff | kRestart);
    std::unique_ptr<AccessibleProbe> probe;
    std::vector<AccessibleFacts> read;
    std::vector<HWND> targets;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      if (targets.empty()) targets = {::GetDlgItem(d, kLogOff), ::GetDlgItem(d, kCancel), d};
      if (probe && !probe->done()) return false;
      if (probe) read.push_back(probe->facts());
      if (read.size() == targets.size()) {
        PressKey(d, VK_ESCAPE);
        return true;
      }
      probe = std::make_unique<AccessibleProbe>(targets[read.size()], false);
      return false;
    });
    EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
    probe.reset();
    ::FreeLibrary(module);
    ASSERT_EQ(read.size(), 3u);
    // The label, its own letter (which the tip's title shows too) and the
    // language's name of the default action.
    EXPECT_EQ(read[0].name, c.logOff);
    EXPECT_EQ(read[0].shortcut, c.letter);
    EXPECT_EQ(read[0].defaultAction, c.press);
    EXPECT_EQ(read[0].description.rfind(std::string(c.logOff) + " (" + c.letter + ") ", 0), 0u)
        << read[0].description;
    EXPECT_EQ(read[1].name, c.cancel);
    EXPECT_EQ(read[1].shortcut, c.escape);
    EXPECT_EQ(read[2].name, c.panel);
  }
}

TEST(PanelAccess, TheDefaultActionChoosesTheButtonAsAClickDoes) {
  ApartmentForTest apartment;
  ASSERT_TRUE(testing_support::ParkCursor());
  CSelShutdownDlg panel;
  panel.SetActions(kActionFlags);
  std::unique_ptr<AccessibleProbe> probe;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    // The reader presses Restart; the panel must end by itself.
    probe = std::make_unique<AccessibleProbe>(::GetDlgItem(d, kRestart), true);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDOK);
  EXPECT_EQ(panel.actions(), static_cast<DWORD>(kRestart));
  EXPECT_FALSE(driver.timedOut());
  ASSERT_NE(probe, nullptr);
  while (!probe->done()) testing_support::PumpMessages(20);
  EXPECT_EQ(probe->facts().didDefault, S_OK);
  EXPECT_EQ(probe->facts().name, "Restart");
}

TEST(PanelAccess, AnObjectKeptAfterThePanelClosedSaysSoAndLetsTheLibraryGo) {
  const long before = LiveObjects();
  IAccessible* kept = nullptr;
  CSelShutdownDlg panel;
  panel.SetActions(kLogOff | kRestart);
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    HWND button = ::GetDlgItem(d, kRestart);
    const LRESULT answer = ::SendMessageA(button, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    ::ObjectFromLresult(answer, kIIDAccessible, 0, reinterpret_cast<void**>(&kept));
    // Other objects are the system's to give.
    EXPECT_EQ(::SendMessageA(button, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(LiveObjects(), before + 1);
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  EXPECT_EQ(kept->get_accName(self, &name), RPC_E_DISCONNECTED);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(kept->accDoDefaultAction(self), RPC_E_DISCONNECTED);
  kept->Release();
  EXPECT_EQ(LiveObjects(), before);
}

// ---------------------------------------------------------------- the keyboard

struct FocusEvent {
  HWND window;
  std::string name;  // what a reader asking the event's object hears
};
std::vector<FocusEvent> g_focusEvents;

void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (testing_support::ClassOf(window) != CPngButton::kClassName) return;
  IAccessible* accessible = nullptr;
  VARIANT v;
  ::VariantInit(&v);
  std::string name;
  if (SUCCEEDED(::AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child),
                                            &accessible, &v)) &&
      accessible) {
    BSTR text = nullptr;
    if (accessible->get_accName(v, &text) == S_OK && text) {
      char narrow[256] = "";
      ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
      name = narrow;
      ::SysFreeString(text);
    }
    accessible->Release();
  }
  g_focusEvents.push_back({window, name});
}

TEST(PanelAccess, TabAndArrowsMoveAFocusThatShowsAndIsHeard) {
  ApartmentForTest apartment;
  ASSERT_TRUE(testing_support::ParkCursor());
  g_focusEvents.clear();
  HWINEVENTHOOK hook =
      ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnFocusEvent, ::GetCurrentProcessId(), 0,
                        WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  CSelShutdownDlg panel;
  panel.SetActions(kDescribedActions);
  std::vector<HWND> b;
  std::vector<std::vector<int>> looks;  // every button's look at each step
  std::vector<LONG> states;             // what a reader reads of the buttons that changed
  Pixels rest, hotByMouse, focused;
  // Log off and Switch User as pictures: at rest, under the mouse, focused.
  Pixels logOffAtRest, logOffFocused, switchUserAtRest, switchUserAfterTab;
  int step = 0;
  std::vector<bool> focusShown;  // whether the focused button shows its ring
  auto looksNow = [&] {
    std::vector<int> now;
    for (HWND w : b) now.push_back(Shown(w));
    looks.push_back(now);
    CPngButton* focus = CPngButton::FromWindow(::GetFocus());
    focusShown.push_back(focus && focus->showsFocus());
  };
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    switch (step) {
      case 0:  // at rest: the first button has the focus, not shown
        b = ButtonsOf(d);
        looksNow();
        rest = Picture(d);
        logOffAtRest = Cut(rest, d, b[1]);
        switchUserAtRest = Cut(rest, d, b[0]);
        panel_test::MoveCursor(panel_test::CentreOf(b[1]));
        ++step;
        return false;
      case 1:  // the mouse makes Log off Hot: the focus must look otherwise
        if (Shown(b[1]) != kStateHot) return false;
        states.push_back(StateOf(b[1]));
        hotByMouse = Cut(Picture(d), d, b[1]);
        EXPECT_TRUE(testing_support::ParkCursor());
        ++step;
        return false;
      case 2:
        if (Shown(b[1]) != kStateNormal) return false;
        PressKey(d, VK_TAB);
        ++step;
        return false;
      case 3:  // Tab: the focus goes to Log off and shows
        if (::GetFocus() != b[1]) return false;
        looksNow();
        focused = Picture(d);
        logOffFocused = Cut(focused, d, b[1]);
        switchUserAfterTab = Cut(focused, d, b[0]);
        states.push_back(StateOf(b[1]));
        states.push_back(StateOf(b[0]));
        PressKey(d, VK_RIGHT);
        ++step;
        return false;
      case 4:  // an arrow moves it on
        if (::GetFocus() != b[2]) return false;
        looksNow();
        panel_test::MoveCursor(panel_test::CentreOf(b[4]));
        ++step;
        return false;
      case 5:  // the mouse over another button: that one is Hot, the focus stays a ring
        if (Shown(b[4]) != kStateHot) return false;
        looksNow();
        states.push_back(StateOf(b[4]));
        // Space held on the focused button: pressed, for the look and the reader.
        ::SendMessageA(b[2], WM_KEYDOWN, VK_SPACE, 0x00390001);
        looksNow();
        states.push_back(StateOf(b[2]));
        EXPECT_TRUE(testing_support::ParkCursor());
        PressKey(d, VK_ESCAPE);
        return true;
      default:
        return true;
    }
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ::UnhookWinEvent(hook);
  EXPECT_FALSE(driver.timedOut());
  ASSERT_EQ(looks.size(), 5u);
  const int N = kStateNormal, H = kStateHot;
  // The looks are the mouse's alone; the focus is not one of them.
  EXPECT_EQ(looks[0], (std::vector<int>{N, N, N, N, N, N, N}));
  EXPECT_EQ(looks[1], (std::vector<int>{N, N, N, N, N, N, N}));
  EXPECT_EQ(looks[2], (std::vector<int>{N, N, N, N, N, N, N}));
  EXPECT_EQ(looks[3], (std::vector<int>{N, N, N, N, H, N, N}));
  EXPECT_EQ(looks[4], (std::vector<int>{N, N, kStatePressed, N, H, N, N}));
  EXPECT_EQ(focusShown, (std::vector<bool>{false, true, true, true, true}));

  // Hot tracked only under the mouse.
  const LONG focusable = STATE_SYSTEM_FOCUSABLE;
  EXPECT_EQ(states, (std::vector<LONG>{focusable | STATE_SYSTEM_HOTTRACKED, focusable | STATE_SYSTEM_FOCUSED,
                                       focusable, focusable | STATE_SYSTEM_HOTTRACKED,
                                       focusable | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PRESSED}));

  // The picture: Log off focused is neither its look at rest nor its look
  // under the mouse, and within the ring it is the button at rest; the
  // button that lost the focus is as it was at rest.
  ASSERT_FALSE(focused.empty());
  testing_support::SavePng(focused, testing_support::BesideExe("..\\screens\\panel-focus.png"));
  ASSERT_FALSE(logOffFocused.empty());
  EXPECT_FALSE(logOffFocused.bgra == hotByMouse.bgra);
  EXPECT_FALSE(logOffFocused.bgra == logOffAtRest.bgra);
  EXPECT_TRUE(switchUserAfterTab.bgra == switchUserAtRest.bgra);
  int ringPixels = 0, insideChanged = 0;
  const int ring = 2;  // two lines of a pixel at 96 DPI
  for (int y = 0; y < logOffFocused.height; ++y) {
    for (int x = 0; x < logOffFocused.width; ++x) {
      const bool onRing = x < ring || y < ring || x >= logOffFocused.width - ring || y >= logOffFocused.height - ring;
      const bool same = logOffFocused.At(x, y) == logOffAtRest.At(x, y);
      if (onRing && !same) ++ringPixels;
      if (!onRing && !same) ++insideChanged;
    }
  }
  EXPECT_GT(ringPixels, logOffFocused.width) << "a ring all round";
  EXPECT_EQ(insideChanged, 0);

  // Heard: the first focus, Tab, the arrow, each named by its object.
  ASSERT_EQ(g_focusEvents.size(), 3u);
  const char* names[] = {"Switch User", "Log off", "Stand by"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_focusEvents[i].window, b[i]);
    EXPECT_EQ(g_focusEvents[i].name, names[i]);
  }
}

}  // namespace
