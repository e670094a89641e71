// Doing an action later: the menu of a panel button's right click, the
// countdown it starts, what ends the countdown and what it carries out, on a
// clock the tests move by hand.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include "core/shutdown_btn.h"
#include "power/countdown_window.h"
#include "power/later_clock.h"
#include "power/power_calls.h"
#include "res/resource.h"
#include "support/accessible_probe.h"
#include "support/dialog_driver.h"
#include "support/host_double.h"
#include "support/input.h"
#include "support/memory_stream.h"
#include "support/policy_scope.h"
#include "support/power_recorder.h"
#include "support/process.h"

using sombrel::CCountdownWindow;
using sombrel::CShutdownBtn;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::HostDouble;
using testing_support::PumpUntil;
using testing_support::WindowText;

namespace {


// The clock: moved only by the tests; the countdown looks at it every
// millisecond.
ULONGLONG g_wall = 0;
ULONGLONG g_tick = 0;
int g_looks = 0;  // how often the clock was read
ULONGLONG Wall() {
  ++g_looks;
  return g_wall;
}
ULONGLONG Tick() { return g_tick; }
constexpr sombrel::LaterClock kTestClock = {&Wall, &Tick, 1};

HWND CountdownWindowOnScreen();

// Until the countdown has looked at the clock once more; at once when there
// is none.
void AwaitLook() {
  if (!CountdownWindowOnScreen()) {
    testing_support::PumpMessages(1);
    return;
  }
  const int before = g_looks;
  PumpUntil([&] { return g_looks != before; }, 300);
}

// Time that passes awake: the countdown looks at every step of it, and the
// steps stay below the gap that means sleep (with no countdown, the time
// passes at once).
void Pass(ULONGLONG ms, const std::function<bool()>& until = nullptr) {
  constexpr ULONGLONG kStep = CCountdownWindow::kGap - 1000;
  while (ms) {
    ULONGLONG step = ms < kStep ? ms : kStep;
    if (!CountdownWindowOnScreen()) step = ms;
    g_wall += step;
    g_tick += step;
    ms -= step;
    AwaitLook();
    if (until && until()) return;
  }
}

// The wall-clock time at which the local clock shows this moment.
ULONGLONG LocalMoment(WORD hour, WORD minute) {
  SYSTEMTIME local{2027, 1, 0, 12, hour, minute, 0, 0};
  SYSTEMTIME universal{};
  FILETIME utc{};
  ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal);
  ::SystemTimeToFileTime(&universal, &utc);
  return sombrel::WallTimeOf(utc);
}

constexpr DWORD kPlanned = 0x80000000u;
constexpr ULONGLONG kMinute = 60 * 1000;

// The menu's entries: Now, the five delays, At a time... (separators left out).
enum Entry { kNow = 0, k5 = 1, k15 = 2, k30 = 3, k60 = 4, k120 = 5, kAtATime = 6 };
constexpr ULONGLONG kEntryMinutes[] = {0, 5, 15, 30, 60, 120, 0};

// The texts of the open popup menu, separators as "".
std::vector<std::string> MenuTexts(HWND menuWindow) {
  std::vector<std::string> texts;
  HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
    char text[200] = "";
    ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

HWND OpenMenuWindow() {
  HWND menu = ::FindWindowA("#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

HWND CountdownWindowOnScreen() {
  HWND window = ::FindWindowA(CCountdownWindow::kClassName, nullptr);
  return window && ::IsWindowVisible(window) ? window : nullptr;
}

// What a step saw of the menu and of the dialog of "At a time...".
struct MenuSeen {
  std::vector<std::string> texts;
  std::string dialogCaption;
  bool dialogHadPicker = false;
};

// How the menu is opened on a panel button.
enum class Opening { kRightClick, kContextKey, kShiftF10 };

void ShiftDown(bool down) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

void Open(HWND button, Opening opening) {
  switch (opening) {
    case Opening::kRightClick:
      ::PostMessageA(button, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
      break;
    case Opening::kContextKey:
      ::PostMessageA(button, WM_KEYDOWN, VK_APPS, 1);
      ::PostMessageA(button, WM_KEYUP, VK_APPS, 1 | (3u << 30));
      break;
    case Opening::kShiftF10:
      // The thread's own key state says that Shift is down, as a real
      // Shift would, until the menu is open.
      ShiftDown(true);
      ::PostMessageA(button, WM_SYSKEYDOWN, VK_F10, 1);
      ::PostMessageA(button, WM_SYSKEYUP, VK_F10, 1 | (3u << 30));
      break;
  }
}

// A driver's step that opens the menu of the action's panel button and
// takes the entry with the keyboard; for "At a time..." it sets the time
// picker to hour:minute and presses OK (or Cancel, with cancelTime).
DialogDriver::Step PickLater(DWORD action, Entry entry, MenuSeen* seen, Opening opening = Opening::kRightClick,
                             WORD hour = 0, WORD minute = 0, bool cancelTime = false) {
  int phase = 0;
  HWND panel = nullptr;
  return [=](int) mutable {
    switch (phase) {
      case 0: {
        panel = FindThreadDialog();
        if (!panel) return false;
        HWND button = ::GetDlgItem(panel, static_cast<int>(action));
        if (!button) return false;
        if (opening != Opening::kRightClick) ::SetFocus(button);
        Open(button, opening);
        phase = 1;
        return false;
      }
      case 1: {
        HWND menu = OpenMenuWindow();
        if (!menu) return false;
        ShiftDown(false);
        seen->texts = MenuTexts(menu);
        // From the keyboard the first entry is selected already.
        const int downs = entry + (opening == Opening::kRightClick ? 1 : 0);
        for (int i = 0; i < downs; ++i) ::PostMessageA(panel, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(panel, WM_KEYDOWN, VK_RETURN, 1);
        phase = 2;
        return entry != kAtATime;
      }
      default: {
        HWND dialog = FindThreadDialog();
        if (!dialog || dialog == panel) return false;
        seen->dialogCaption = WindowText(dialog);
        HWND picker = ::GetDlgItem(dialog, IDC_LATER_AT_TIME);
        seen->dialogHadPicker = picker && testing_support::ClassOf(picker) == DATETIMEPICK_CLASSA;
        SYSTEMTIME time{2027, 1, 0, 12, hour, minute, 0, 0};
        ::SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
        testing_support::ClickButton(dialog, cancelTime ? IDCANCEL : IDOK);
        return !cancelTime;
      }
    }
  };
}

class Later : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RecordPowerCalls(&host_);
    sombrel::SetLaterClock(&kTestClock);
    g_wall = LocalMoment(13, 0);
    g_tick = 5000000;
    owner_ = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                               nullptr);
    host_.parent = owner_;
  }
  void TearDown() override {
    sombrel::SetLaterClock(nullptr);
    testing_support::StopRecordingPowerCalls();
    if (owner_ && ::IsWindow(owner_)) ::DestroyWindow(owner_);
  }

  // A button offering every action, whose last choice was Restart.
  CShutdownBtn* Button(DWORD actions = 0xBF, DWORD lastAction = 0x04) {
    auto* b = new CShutdownBtn();
    std::vector<unsigned char> s;
    testing_support::PutU32(s, 4);
    testing_support::PutU32(s, actions);
    testing_support::PutU32(s, lastAction);
    IStream* stream = testing_support::MemoryStream(s);
    b->LoadSettings(stream);
    stream->Release();
    b->SetHost(&host_);
    host_.Clear();
    return b;
  }

  // A click whose panel is answered by step.
  void Click(CShutdownBtn* b, DialogDriver::Step step) {
    DialogDriver driver(std::move(step));
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
    EXPECT_FALSE(driver.timedOut());
  }

  // A click that chooses the action for later from its button's menu.
  const CCountdownWindow* StartLater(CShutdownBtn* b, DWORD action, Entry entry, MenuSeen* seen = nullptr) {
    MenuSeen local;
    Click(b, PickLater(action, entry, seen ? seen : &local));
    return b->countdown();
  }

  // What was done, in order: the host told of a new choice, and the calls
  // that change the power state.
  std::vector<std::string> Done() const {
    std::vector<std::string> done;
    for (const auto& call : host_.calls) {
      if (call.name != "GetParentWindow" && call.name != "SetButtonHotKey") done.push_back(call.name);
    }
    return done;
  }

  HostDouble host_;
  HWND owner_ = nullptr;
};

std::string ControlText(const CCountdownWindow* c, int id) { return WindowText(c->control(id)); }

}  // namespace

TEST_F(Later, EachEntryOfTheMenuSetsItsDeadlineAndNothingIsDoneYet) {
  for (Entry entry : {k5, k15, k30, k60, k120}) {
    SCOPED_TRACE(entry);
    CShutdownBtn* b = Button();
    MenuSeen seen;
    const CCountdownWindow* countdown = StartLater(b, 0x02, entry, &seen);
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"Now", "", "In 5 minutes", "In 15 minutes", "In 30 minutes",
                                                    "In 1 hour", "In 2 hours", "", "At a time..."}));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->action(), 0x02u);
    EXPECT_EQ(countdown->deadline(), g_wall + kEntryMinutes[entry] * kMinute);
    // No question, no word to the host and nothing carried out before the time.
    EXPECT_TRUE(Done().empty());
    EXPECT_EQ(b->lastAction(), 0x04u);
    HWND window = countdown->window();
    ASSERT_TRUE(window && ::IsWindowVisible(window));
    EXPECT_EQ(::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    EXPECT_EQ(::GetWindow(window, GW_OWNER), owner_);
    // Inside the work area, at its corner.
    RECT place{}, work{};
    ::GetWindowRect(window, &place);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(place.right <= work.right && place.bottom <= work.bottom && place.left >= work.left &&
                place.top >= work.top);
    EXPECT_GT(place.left, (work.left + work.right) / 2);
    EXPECT_GT(place.top, (work.top + work.bottom) / 2);
    b->Release();
    EXPECT_EQ(CountdownWindowOnScreen(), nullptr);
  }
}

TEST_F(Later, NowIsTheButtonsOrdinaryChoice) {
  CShutdownBtn* b = Button();
  EXPECT_EQ(StartLater(b, 0x02, kNow), nullptr);
  EXPECT_EQ(Done(), (std::vector<std::string>{"NotifyChanged", "ExitWindowsEx"}));
  EXPECT_EQ(b->lastAction(), 0x02u);
  EXPECT_EQ(CountdownWindowOnScreen(), nullptr);
  b->Release();
}

TEST_F(Later, AtATimeAsksForATimeOfDayAndAPastOneIsTomorrows) {
  const struct {
    const char* name;
    WORD hour, minute;
    bool cancel;
    ULONGLONG after;  // after now; 0: no countdown
  } cases[] = {
      {"this afternoon", 15, 30, false, 150 * kMinute},
      {"this morning, so tomorrow", 12, 0, false, 23 * 60 * kMinute},
      {"cancelled: back to the panel", 15, 30, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button();
    MenuSeen seen;
    bool panelAgain = false;
    auto pick = PickLater(0x04, kAtATime, &seen, Opening::kRightClick, c.hour, c.minute, c.cancel);
    Click(b, [&](int tick) {
      if (!c.cancel || seen.dialogCaption.empty()) return pick(tick);
      // The panel stays open after the time's dialog is cancelled.
      HWND d = FindThreadDialog();
      if (!d || WindowText(d) == "Restart") return false;
      panelAgain = true;
      ::EndDialog(d, IDCANCEL);
      return true;
    });
    EXPECT_EQ(seen.dialogCaption, "Restart");
    EXPECT_TRUE(seen.dialogHadPicker);
    if (c.after) {
      ASSERT_NE(b->countdown(), nullptr);
      EXPECT_EQ(b->countdown()->deadline(), g_wall + c.after);
      EXPECT_EQ(b->countdown()->action(), 0x04u);
    } else {
      EXPECT_TRUE(panelAgain);
      EXPECT_EQ(b->countdown(), nullptr);
    }
    EXPECT_TRUE(Done().empty());
    b->Release();
  }
}

TEST_F(Later, TheMenuOpensByRightClickContextKeyAndShiftF10) {
  for (Opening opening : {Opening::kRightClick, Opening::kContextKey, Opening::kShiftF10}) {
    SCOPED_TRACE(static_cast<int>(opening));
    CShutdownBtn* b = Button();
    MenuSeen seen;
    // One entry down from the first: a keyboard's menu starts on "Now".
    Click(b, PickLater(0x10, k5, &seen, opening));
    ASSERT_EQ(seen.texts.size(), 9u);
    ASSERT_NE(b->countdown(), nullptr);
    EXPECT_EQ(b->countdown()->action(), 0x10u);
    EXPECT_EQ(b->countdown()->deadline(), g_wall + 5 * kMinute);
    // Opened once: no second menu after the first was answered.
    EXPECT_EQ(OpenMenuWindow(), nullptr);
    b->Release();
  }
  // Cancel has nothing to do later: no menu, the panel stays.
  CShutdownBtn* b = Button();
  bool menu = false;
  int ticks = 0;
  Click(b, [&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    if (ticks++ == 0) ::PostMessageA(::GetDlgItem(d, 0x40), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    menu = menu || OpenMenuWindow();
    if (ticks < 6) return false;
    ::EndDialog(d, IDCANCEL);
    return true;
  });
  EXPECT_FALSE(menu);
  EXPECT_EQ(b->countdown(), nullptr);
  b->Release();
}

TEST_F(Later, TheCountdownCarriesOutAtTheDeadlineAndNotBefore) {
  const struct {
    const char* name;
    DWORD action, lastAction;
    DWORD refusal;
    std::vector<std::string> done;
    std::string message;
  } cases[] = {
      {"a new choice: the host hears first", 0x02, 0x04, 0, {"NotifyChanged", "ExitWindowsEx"}, ""},
      {"the last choice again", 0x02, 0x02, 0, {"ExitWindowsEx"}, ""},
      {"hibernate", 0x10, 0x04, 0, {"NotifyChanged", "SetSuspendState"}, ""},
      {"refused: the user is told", 0x08, 0x04, ERROR_PRIVILEGE_NOT_HELD, {"NotifyChanged", "SetSuspendState"},
       "Could not stand by: " + testing_support::SystemErrorText(ERROR_PRIVILEGE_NOT_HELD)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button(0xBF, c.lastAction);
    const CCountdownWindow* countdown = StartLater(b, c.action, k5);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_TIME), "5:00");
    // A second before the time: counted, shown, nothing done.
    Pass(4 * kMinute + 59 * 1000);
    ASSERT_TRUE(PumpUntil([&] { return ControlText(countdown, IDC_COUNTDOWN_TIME) == "0:01"; }, 2000));
    EXPECT_TRUE(Done().empty());
    EXPECT_EQ(b->lastAction(), c.lastAction);

    testing_support::RefusePowerCalls(c.refusal);
    std::string message;
    DialogDriver answer([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      message = testing_support::MessageBoxText(d);
      testing_support::PressKey(d, VK_RETURN);
      return true;
    });
    Pass(1000);
    EXPECT_TRUE(PumpUntil([&] { return b->countdown() == nullptr && (c.message.empty() || answer.done()); }, 3000));
    EXPECT_EQ(Done(), c.done);
    EXPECT_EQ(b->lastAction(), c.action);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(CountdownWindowOnScreen(), nullptr);
    EXPECT_FALSE(b->busy());
    testing_support::RefusePowerCalls(0);
    b->Release();
  }
}

TEST_F(Later, TheLastMinuteComesToTheFrontOnceWithoutTakingTheFocus) {
  CShutdownBtn* b = Button();
  const CCountdownWindow* countdown = StartLater(b, 0x02, k5);
  ASSERT_NE(countdown, nullptr);
  HWND window = countdown->window();
  // The user works elsewhere and has put the countdown out of the way.
  HWND typing = ::CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
  ::SetForegroundWindow(typing);
  ::SetFocus(typing);
  ::ShowWindow(window, SW_SHOWMINNOACTIVE);
  Pass(3 * kMinute + 59 * 1000);
  EXPECT_FALSE(countdown->lastMinuteSaid());
  EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_NOTICE), "");
  Pass(1000, [&] { return countdown->lastMinuteSaid(); });
  EXPECT_TRUE(countdown->lastMinuteSaid());
  EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_NOTICE), "Less than a minute left.");
  EXPECT_FALSE(::IsIconic(window));
  EXPECT_TRUE(::IsWindowVisible(window));
  EXPECT_EQ(::GetFocus(), typing) << testing_support::ClassOf(::GetFocus()) << " "
                                  << WindowText(::GetFocus()) << " of " << WindowText(::GetParent(::GetFocus()));
  EXPECT_EQ(WindowText(window), "Sombrel: Turn Off in 1 minute");
  Pass(1000);
  EXPECT_EQ(WindowText(window), "Sombrel: Turn Off in less than a minute");
  EXPECT_TRUE(Done().empty());
  ::DestroyWindow(typing);
  b->Release();
}

TEST_F(Later, CancelEscapeCloseReleaseAndTheHostClosingEndItUnfired) {
  const char* ways[] = {"Cancel", "Escape", "close box", "button released", "host window closed"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    CShutdownBtn* b = Button();
    const CCountdownWindow* countdown = StartLater(b, 0x02, k15);
    ASSERT_NE(countdown, nullptr);
    HWND window = countdown->window();
    HWND cancel = countdown->control(IDC_COUNTDOWN_CANCEL);
    EXPECT_EQ(WindowText(cancel), "Cancel");
    const std::string way_(way);

    bool released = false;
    if (way_ == "Cancel") {
      ::PostMessageA(cancel, BM_CLICK, 0, 0);
    } else if (way_ == "Escape") {
      ::PostMessageA(cancel, WM_KEYDOWN, VK_ESCAPE, 1);
    } else if (way_ == "close box") {
      ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (way_ == "button released") {
      b->Release();
      released = true;
    } else {
      ::DestroyWindow(owner_);
      owner_ = nullptr;
      host_.parent = nullptr;
    }
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }, 2000));
    EXPECT_EQ(CountdownWindowOnScreen(), nullptr);
    // Long past the time and any grace: nothing happens.
    Pass(16 * kMinute);
    Pass(CCountdownWindow::kGrace + 1000);
    EXPECT_TRUE(Done().empty());
    if (released) continue;
    EXPECT_EQ(b->countdown() == nullptr || !b->countdown()->window(), true);
    EXPECT_EQ(b->lastAction(), 0x04u);
    // The next click is a click again: the panel.
    bool panel = false;
    Click(b, [&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      panel = true;
      ::EndDialog(d, IDCANCEL);
      return true;
    });
    EXPECT_TRUE(panel);
    b->Release();
  }
}

TEST_F(Later, AClickWhileItRunsShowsItAndChangeChoosesAgain) {
  const struct {
    const char* name;
    UINT panelKey;       // the panel of "Change..." answered with a letter; 0: Escape
    Entry entry;         // or the Turn Off button's menu entry, when panelKey is 'M'
    bool timeComesMeanwhile;
    std::vector<std::string> done;
    DWORD countdownAction;  // 0: none left
  } cases[] = {
      {"panel cancelled: the countdown goes on", 0, kNow, false, {}, 0x02},
      {"another action now", 'R', kNow, false, {"ExitWindowsEx"}, 0},
      {"another delay", 'M', k60, false, {}, 0x02},
      {"the time comes while the panel is open: it waits for the panel", 0, kNow, true,
       {"NotifyChanged", "ExitWindowsEx"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button();
    StartLater(b, 0x02, k5);
    ASSERT_NE(b->countdown(), nullptr);
    const CCountdownWindow* first = b->countdown();
    HWND window = first->window();
    HWND change = first->control(IDC_COUNTDOWN_CHANGE);
    EXPECT_FALSE(::IsWindowVisible(change));

    // The bar's button again: no panel and no second countdown.
    int dialogs = 0;
    {
      DialogDriver watch([&](int) {
        if (FindThreadDialog()) ++dialogs;
        return false;
      });
      EXPECT_EQ(b->OnClick(0, 0), S_OK);
      testing_support::PumpMessages(30);
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(b->countdown(), first);
    EXPECT_TRUE(first->changeShown());
    EXPECT_TRUE(::IsWindowVisible(change));
    EXPECT_EQ(WindowText(change), "Change...");
    EXPECT_EQ(::GetActiveWindow(), window);
    EXPECT_EQ(::GetFocus(), first->control(IDC_COUNTDOWN_CANCEL));
    // Grown for "Change..." about its corner: still in the work area, and
    // no button over another.
    RECT place{}, work{}, a{}, b2{}, overlap{};
    ::GetWindowRect(window, &place);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(place.right <= work.right && place.bottom <= work.bottom && place.left >= work.left);
    ::GetWindowRect(change, &a);
    ::GetWindowRect(first->control(IDC_COUNTDOWN_NOW), &b2);
    EXPECT_FALSE(::IntersectRect(&overlap, &a, &b2));

    // "Change..." opens the panel again.
    MenuSeen seen;
    auto menuStep = PickLater(0x02, c.entry, &seen);
    bool timePassed = false;
    DialogDriver driver([&](int tick) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      if (c.timeComesMeanwhile && !timePassed) {
        // Past the time, looked at in the panel's own loop: nothing yet.
        // (Set first: this tick may come again while the time passes.)
        timePassed = true;
        Pass(5 * kMinute);
        return false;
      }
      if (c.panelKey == 'M') return menuStep(tick);
      if (c.panelKey) {
        ::PostMessageA(::GetWindow(d, GW_CHILD), WM_KEYDOWN, c.panelKey, 1);
      } else {
        testing_support::PressKey(d, VK_ESCAPE);
      }
      return true;
    });
    ::SendMessageA(change, BM_CLICK, 0, 0);
    EXPECT_FALSE(driver.timedOut());
    if (c.timeComesMeanwhile) {
      EXPECT_TRUE(Done().empty()) << "not while the panel was open";
    }
    PumpUntil([&] { return Done().size() >= c.done.size(); }, 1000);
    testing_support::PumpMessages(20);
    EXPECT_EQ(Done(), c.done);
    if (c.countdownAction) {
      ASSERT_NE(b->countdown(), nullptr);
      EXPECT_EQ(b->countdown()->action(), c.countdownAction);
      const ULONGLONG minutes = c.panelKey == 'M' ? kEntryMinutes[c.entry] : 5;
      EXPECT_EQ(b->countdown()->deadline(), g_wall + minutes * kMinute);
      // Only ever one.
      int windows = 0;
      for (HWND w = ::FindWindowA(CCountdownWindow::kClassName, nullptr); w;
           w = ::FindWindowExA(nullptr, w, CCountdownWindow::kClassName, nullptr))
        ++windows;
      EXPECT_EQ(windows, 1);
    } else {
      EXPECT_TRUE(b->countdown() == nullptr);
      EXPECT_EQ(CountdownWindowOnScreen(), nullptr);
    }
    EXPECT_FALSE(b->busy());
    b->Release();
  }
}

TEST_F(Later, ASleepPastTheTimeShowsTheCountdownForTheGraceFirst) {
  const struct {
    const char* name;
    ULONGLONG wallJump, tickJump;  // from two minutes before the time
    bool resumeMessage;
    bool grace;
  } cases[] = {
      {"asleep across the time", 3 * 3600 * 1000ull, 3 * 3600 * 1000ull, false, true},
      {"the clock set past the time", 2 * kMinute + 10000, 0, false, true},
      {"the system says it resumed", 2 * kMinute + 3000, 2 * kMinute + 3000, true, true},
      {"asleep, woken before the time", 90 * 1000, 90 * 1000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button();
    const CCountdownWindow* countdown = StartLater(b, 0x02, k5);
    ASSERT_NE(countdown, nullptr);
    const ULONGLONG deadline = countdown->deadline();
    Pass(3 * kMinute);
    if (c.resumeMessage) {
      // Awake all along by the tick, in steps of three seconds; the system's
      // word that it resumed stands for the sleep.
      for (ULONGLONG left = c.wallJump; left; left -= 3000) {
        g_wall += 3000;
        g_tick += 3000;
        if (g_wall >= deadline) break;
        AwaitLook();
      }
      ::SendMessageA(countdown->window(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    } else {
      g_wall += c.wallJump;
      g_tick += c.tickJump;
    }
    AwaitLook();
    if (!c.grace) {
      EXPECT_FALSE(countdown->inGrace());
      EXPECT_TRUE(Done().empty());
      Pass(deadline - g_wall - 1000);
      EXPECT_TRUE(Done().empty());
      Pass(1000, [&] { return !b->countdown(); });
      EXPECT_EQ(Done(), (std::vector<std::string>{"NotifyChanged", "ExitWindowsEx"}));
      b->Release();
      continue;
    }
    ASSERT_NE(b->countdown(), nullptr) << "not at once after waking";
    EXPECT_TRUE(countdown->inGrace());
    EXPECT_TRUE(Done().empty());
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_NOTICE), "The time came while the computer was asleep.");
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_TIME), "0:30");
    EXPECT_TRUE(::IsWindowVisible(countdown->window()));
    Pass(CCountdownWindow::kGrace - 1000);
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_TIME), "0:01");
    EXPECT_TRUE(Done().empty());
    Pass(1000, [&] { return !b->countdown(); });
    EXPECT_EQ(Done(), (std::vector<std::string>{"NotifyChanged", "ExitWindowsEx"}));
    b->Release();
  }
  // Cancelled in the grace, nothing happens.
  CShutdownBtn* b = Button();
  const CCountdownWindow* countdown = StartLater(b, 0x02, k5);
  ASSERT_NE(countdown, nullptr);
  g_wall += 10 * kMinute;
  g_tick += 10 * kMinute;
  AwaitLook();
  ASSERT_TRUE(countdown->inGrace());
  ::PostMessageA(countdown->control(IDC_COUNTDOWN_CANCEL), BM_CLICK, 0, 0);
  PumpUntil([&] { return !b->countdown(); }, 1000);
  Pass(CCountdownWindow::kGrace + 1000);
  EXPECT_TRUE(Done().empty());
  b->Release();
}

TEST_F(Later, TheKeyboardReachesEveryButtonAndAReaderHearsItsName) {
  testing_support::ApartmentForTest apartment;
  CShutdownBtn* b = Button();
  const CCountdownWindow* countdown = StartLater(b, 0x02, k15);
  ASSERT_NE(countdown, nullptr);
  HWND window = countdown->window();
  EXPECT_EQ(WindowText(window), "Sombrel: Turn Off in 15 minutes");
  testing_support::AccessibleProbe reader(window, false);
  ASSERT_TRUE(PumpUntil([&] { return reader.done(); }, 5000));
  EXPECT_EQ(reader.facts().found, S_OK);
  EXPECT_EQ(reader.facts().name, "Sombrel: Turn Off in 15 minutes");
  EXPECT_EQ(reader.facts().role, ROLE_SYSTEM_ALERT);
  // The name follows the minutes.
  Pass(60 * 1000);
  EXPECT_EQ(WindowText(window), "Sombrel: Turn Off in 14 minutes");

  // Shown from the bar: the focus on Cancel, Tab round the three buttons.
  b->OnClick(0, 0);
  HWND cancel = countdown->control(IDC_COUNTDOWN_CANCEL);
  HWND now = countdown->control(IDC_COUNTDOWN_NOW);
  HWND change = countdown->control(IDC_COUNTDOWN_CHANGE);
  EXPECT_EQ(WindowText(now), "Turn Off now");
  ASSERT_EQ(::GetFocus(), cancel);
  const struct {
    UINT key;
    bool shift;
    HWND focus;
  } steps[] = {{VK_TAB, false, change}, {VK_TAB, false, now}, {VK_TAB, false, cancel},
               {VK_TAB, true, now},     {VK_RIGHT, false, cancel}};
  for (const auto& s : steps) {
    ShiftDown(s.shift);
    ::SendMessageA(::GetFocus(), WM_KEYDOWN, s.key, 1);
    ShiftDown(false);
    EXPECT_EQ(::GetFocus(), s.focus) << "after key " << s.key << (s.shift ? " with Shift" : "");
  }
  // Enter on "Turn Off now": done at once, long before the time.
  ::SetFocus(now);
  ::PostMessageA(now, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(PumpUntil([&] { return !b->countdown(); }, 2000));
  EXPECT_EQ(Done(), (std::vector<std::string>{"NotifyChanged", "ExitWindowsEx"}));
  b->Release();
}

TEST_F(Later, EveryLanguageHasTheMenuAndTheCountdownsTexts) {
  const struct {
    const char* module;
    std::vector<std::string> menu;
    const char* head;
    const char* now;
    const char* cancel;
    const char* name;
  } cases[] = {
      {"sombrel_de.dll",
       {"Jetzt", "", "In 5 Minuten", "In 15 Minuten", "In 30 Minuten", "In 1 Stunde", "In 2 Stunden", "",
        "Zu einer Uhrzeit..."},
       "Herunterfahren in", "Jetzt herunterfahren", "Abbrechen", "Sombrel: Herunterfahren in 30 Minuten"},
      {"sombrel_fr.dll",
       {"Maintenant", "", "Dans 5 minutes", "Dans 15 minutes", "Dans 30 minutes", "Dans 1 heure", "Dans 2 heures", "",
        "\xC0 une heure pr\xE9" "cise..."},
       "Arr\xEAter dans", "Arr\xEAter maintenant", "Annuler", "Sombrel\xA0: Arr\xEAter dans 30 minutes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    HMODULE module = ::LoadLibraryA(testing_support::BesideExe(c.module).c_str());
    ASSERT_NE(module, nullptr);
    CShutdownBtn* b = Button();
    b->SetResourceModule(0, module);
    ASSERT_EQ(b->resourceModule(), module);
    MenuSeen seen;
    const CCountdownWindow* countdown = StartLater(b, 0x02, k30, &seen);
    EXPECT_EQ(seen.texts, c.menu);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_HEAD), c.head);
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_NOW), c.now);
    EXPECT_EQ(ControlText(countdown, IDC_COUNTDOWN_CANCEL), c.cancel);
    EXPECT_EQ(WindowText(countdown->window()), c.name);
    // Every text fits its control, in every language.
    for (int id : {IDC_COUNTDOWN_HEAD, IDC_COUNTDOWN_NOW, IDC_COUNTDOWN_CANCEL, IDC_COUNTDOWN_TIME}) {
      HWND control = countdown->control(id);
      RECT r{};
      ::GetClientRect(control, &r);
      HDC dc = ::GetDC(control);
      HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
      const std::string text = WindowText(control);
      SIZE size{};
      ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      ::SelectObject(dc, old);
      ::ReleaseDC(control, dc);
      EXPECT_LE(size.cx, r.right) << text;
      EXPECT_LE(size.cy, r.bottom) << text;
    }
    b->Release();
    ::FreeLibrary(module);
  }
}

TEST_F(Later, TheAdministratorsPolicyHoldsForAnActionDoneLater) {
  // Asked before every action: the question comes with the choice of a
  // delay, and No starts nothing.
  for (UINT answer : {static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_ESCAPE)}) {
    SCOPED_TRACE(answer == VK_RETURN ? "Yes" : "No");
    testing_support::PolicyScope policy;
    ASSERT_TRUE(policy.SetDword(HKEY_CURRENT_USER, "AlwaysConfirm", 1));
    CShutdownBtn* b = Button();
    MenuSeen seen;
    std::string question;
    auto pick = PickLater(0x02, k15, &seen);
    bool picked = false;
    Click(b, [&](int tick) {
      if (!picked) {
        picked = pick(tick);
        return false;
      }
      HWND d = FindThreadDialog();
      // The question, not the panel it follows.
      if (!d || !::GetDlgItem(d, IDC_CONFIRM_TEXT)) return false;
      question = testing_support::ControlText(d, IDC_CONFIRM_TEXT);
      testing_support::PressKey(d, answer);
      return true;
    });
    EXPECT_EQ(question, "Are you sure you want to shut down?");
    EXPECT_EQ(b->countdown() != nullptr, answer == VK_RETURN);
    EXPECT_TRUE(Done().empty());
    b->Release();
  }
  // An action turned off while it waits is not carried out when its time
  // comes, and the user is told who decided.
  testing_support::PolicyScope policy;
  CShutdownBtn* b = Button();
  const CCountdownWindow* countdown = StartLater(b, 0x02, k5);
  ASSERT_NE(countdown, nullptr);
  ASSERT_TRUE(policy.SetDword(HKEY_CURRENT_USER, "AllowedActions", 0x01 | 0x04));
  std::string message;
  DialogDriver answer([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    message = testing_support::MessageBoxText(d);
    testing_support::PressKey(d, VK_RETURN);
    return true;
  });
  Pass(5 * kMinute, [&] { return answer.done(); });
  PumpUntil([&] { return answer.done() && !b->countdown(); }, 3000);
  EXPECT_EQ(host_.Count("ExitWindowsEx"), 0);
  EXPECT_NE(message.find("This action has been turned off by your administrator."), std::string::npos) << message;
  b->Release();
}
