// The click: one action at once or after a Yes, several through the panel,
// none without an action; the host hears of a new choice before it runs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/shutdown_btn.h"
#include "panel/skin.h"
#include "power/power_calls.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/held_keys.h"
#include "support/host_double.h"
#include "support/input.h"
#include "support/memory_stream.h"
#include "support/played_machine.h"
#include "support/policy_scope.h"
#include "support/power_recorder.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using sombrel::CShutdownBtn;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::FocusThenPress;
using testing_support::HostDouble;
using testing_support::PressKey;
using testing_support::WindowText;

namespace {

constexpr DWORD kPlanned = 0x80000000u;  // SHTDN_REASON_FLAG_PLANNED | MAJOR_OTHER | MINOR_OTHER
// Bits that no action, option or Cancel stands for, now or after actions are
// added: a damaged or newer stream's.
constexpr DWORD kNoActionBits = 0xC0000000u;
static_assert((kNoActionBits & (sombrel::kActionFlags | sombrel::kAskConfirmation | sombrel::kCancel)) == 0,
              "bits of no action");

class Click : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RecordPowerCalls(&host_);
  }
  void TearDown() override {
    testing_support::StopRecordingPowerCalls();
    if (owner_) ::DestroyWindow(owner_);
  }
  // The host's window, for the dialogs and messages it owns.
  HWND HostWindow() {
    if (!owner_) {
      owner_ = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    host_.parent = owner_;
    return owner_;
  }
  HWND owner_ = nullptr;
  // A button whose saved settings offer these actions.
  CShutdownBtn* Button(DWORD actions, DWORD lastAction, bool withHost = true, WORD hotKey = 0) {
    auto* b = new CShutdownBtn();
    std::vector<unsigned char> s;
    testing_support::PutU32(s, 4);
    testing_support::PutU32(s, actions);
    testing_support::PutU32(s, lastAction);
    if (hotKey) {
      testing_support::PutText(s, "", 260);
      testing_support::PutText(s, "", 260);
      testing_support::PutU16(s, hotKey);
    }
    IStream* stream = testing_support::MemoryStream(s);
    b->LoadSettings(stream);
    stream->Release();
    if (withHost) b->SetHost(&host_);
    host_.Clear();
    return b;
  }
  HostDouble host_;
};

// What the click showed: each dialog's caption (the panel has none) and, for
// a message, its text and owner. A panel is answered with answerKey on its
// first button, or cancelled; a message is dismissed with Enter.
struct Seen {
  std::vector<std::string> captions;
  std::vector<int> panelButtons;  // control ids, in creation order
  std::vector<RECT> buttonRects;  // in the panel's client coordinates
  std::string message;
  HWND messageOwner = nullptr;
  HWND last = nullptr;  // each dialog is looked at once
};

void LookAndAnswer(Seen* seen, UINT answerKey) {
  HWND d = FindThreadDialog();
  if (!d || d == seen->last) return;
  seen->last = d;
  seen->captions.push_back(WindowText(d));
  if (seen->captions.back() == "Sombrel") {
    seen->message = testing_support::MessageBoxText(d);
    seen->messageOwner = ::GetWindow(d, GW_OWNER);
    PressKey(d, VK_RETURN);
    return;
  }
  seen->panelButtons.clear();
  seen->buttonRects.clear();
  for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (testing_support::ClassOf(child) != SOMBREL_PNG_BUTTON_CLASS) continue;
    seen->panelButtons.push_back(::GetDlgCtrlID(child));
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    seen->buttonRects.push_back(r);
  }
  if (answerKey) {
    HWND first = ::GetWindow(d, GW_CHILD);
    const UINT scan = ::MapVirtualKeyA(answerKey, MAPVK_VK_TO_VSC);
    ::PostMessageA(first, WM_KEYDOWN, answerKey, 1 | (scan << 16));
  } else {
    ::EndDialog(d, 2);
  }
}

// Answers the confirmation with a key once it shows; records what it saw.
struct Answer {
  UINT key;
  std::string question;
  int dialogs = 0;
};

}  // namespace

TEST_F(Click, SingleActionsRunAtOnceAndNewChoicesAreSavedFirst) {
  struct Case {
    const char* name;
    DWORD actions, lastAction;
    std::vector<testing_support::HostCall> calls;
    DWORD lastAfter;
  } cases[] = {
      {"hibernate, a new choice", 0x10, 0x02, {{"NotifyChanged", {}}, {"SetSuspendState", {1, 0, 0}}}, 0x10},
      {"turn off again", 0x02, 0x02, {{"ExitWindowsEx", {9, kPlanned}}}, 0x02},
      {"log off", 0x01, 0x02, {{"NotifyChanged", {}}, {"ExitWindowsEx", {0, kPlanned}}}, 0x01},
      {"restart", 0x04, 0x02, {{"NotifyChanged", {}}, {"ExitWindowsEx", {2, kPlanned}}}, 0x04},
      {"stand by", 0x08, 0x02, {{"NotifyChanged", {}}, {"SetSuspendState", {0, 0, 0}}}, 0x08},
      {"switch user", 0x80, 0x02, {{"NotifyChanged", {}}, {"LockWorkStation", {}}}, 0x80},
      {"no action", 0x00, 0x02, {}, 0x02},
      {"only the option", 0x20, 0x02, {}, 0x02},
      {"only Cancel", 0x40, 0x02, {}, 0x02},
      // Bits no action stands for (a damaged or newer stream) do not hide
      // the one offered action, nor go into the last action.
      {"hibernate beside an unknown bit", kNoActionBits | 0x10, 0x02, {{"NotifyChanged", {}}, {"SetSuspendState", {1, 0, 0}}}, 0x10},
      {"restart beside Cancel and unknown bits", 0xC0000044u, 0x02,
       {{"NotifyChanged", {}}, {"ExitWindowsEx", {2, kPlanned}}}, 0x04},
      {"only unknown bits", kNoActionBits, 0x02, {}, 0x02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button(c.actions, c.lastAction);
    int dialogs = 0;
    {
      DialogDriver watch([&](int) {
        if (FindThreadDialog()) ++dialogs;
        return false;
      });
      EXPECT_EQ(b->OnClick(0, 0), S_OK);
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(host_.calls, c.calls);
    EXPECT_EQ(b->lastAction(), c.lastAfter);
    EXPECT_FALSE(b->busy());
    b->Release();
  }
}

TEST_F(Click, ConfirmationAsksFirstAndNoRunsNothing) {
  struct Case {
    const char* name;
    UINT key;
    DWORD lastAction;
    std::vector<testing_support::HostCall> calls;
    DWORD actions = 0x22;
  } cases[] = {
      {"Yes", VK_RETURN, 0x02, {{"GetParentWindow", {}}, {"ExitWindowsEx", {9, kPlanned}}}},
      {"Yes beside an unknown bit", VK_RETURN, 0x02, {{"GetParentWindow", {}}, {"ExitWindowsEx", {9, kPlanned}}},
       0x10022},
      {"Yes to a new choice", VK_RETURN, 0x04,
       {{"GetParentWindow", {}}, {"NotifyChanged", {}}, {"ExitWindowsEx", {9, kPlanned}}}},
      {"No", 'N', 0x04, {{"GetParentWindow", {}}}},
      {"Escape", VK_ESCAPE, 0x04, {{"GetParentWindow", {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button(c.actions, c.lastAction);
    std::string question;
    int secondClick = -1;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      question = testing_support::ControlText(d, 1008);
      // The host may report another click while the question is open: it
      // returns at once and opens nothing more.
      secondClick = b->OnClick(0, 0);
      if (c.key == 'N') {
        testing_support::Perform(d, testing_support::Gesture::kClickCancel);
      } else {
        PressKey(d, c.key);
      }
      return true;
    });
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(question, "Are you sure you want to shut down?");
    EXPECT_EQ(secondClick, S_OK);
    EXPECT_EQ(host_.calls, c.calls);
    EXPECT_EQ(b->lastAction(), c.name[0] == 'Y' ? 0x02u : c.lastAction);
    b->Release();
  }
}

TEST_F(Click, SeveralActionsGoToThePanelNeverToTheQuestion) {
  CShutdownBtn* b = Button(0xBF, 0x02);
  std::vector<std::string> captions;
  size_t mostImageButtons = 0;
  {
    DialogDriver watch([&](int) {
      if (HWND d = FindThreadDialog()) {
        captions.push_back(WindowText(d));
        size_t imageButtons = 0;
        for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
          if (testing_support::ClassOf(child) == SOMBREL_PNG_BUTTON_CLASS) ++imageButtons;
        }
        if (imageButtons > mostImageButtons) mostImageButtons = imageButtons;
        ::EndDialog(d, 2);
      }
      return false;
    });
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
  }
  for (const auto& caption : captions) EXPECT_NE(caption, "Exit Windows");
  // The panel was there: a button per offered action and Cancel.
  EXPECT_GE(mostImageButtons, 3u);
  // A cancelled panel carries nothing out.
  EXPECT_EQ(host_.Count("ExitWindowsEx") + host_.Count("SetSuspendState") + host_.Count("LockWorkStation"), 0);
  EXPECT_EQ(host_.Count("NotifyChanged"), 0);
  b->Release();
}

TEST_F(Click, WithoutAHostTheActionStillRuns) {
  CShutdownBtn* b = Button(0x22, 0x04, /*withHost=*/false);
  HWND owner = reinterpret_cast<HWND>(1);
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    owner = ::GetWindow(d, GW_OWNER);
    PressKey(d, VK_RETURN);
    return true;
  });
  EXPECT_EQ(b->OnClick(0, 0), S_OK);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(host_.calls, (std::vector<testing_support::HostCall>{{"ExitWindowsEx", {9, kPlanned}}}));
  EXPECT_EQ(b->lastAction(), 0x02u);
  b->Release();
}

TEST_F(Click, PropertyTwentyFiveClicks) {
  CShutdownBtn* b = Button(0x80, 0x80);
  DWORD untouched = 0xABCD;
  EXPECT_EQ(b->GetProperty(25, 0, &untouched), S_OK);
  EXPECT_EQ(untouched, 0xABCDu);
  EXPECT_EQ(host_.calls, (std::vector<testing_support::HostCall>{{"LockWorkStation", {}}}));
  b->Release();
}

TEST_F(Click, AButtonReleasedDuringTheQuestionLivesUntilTheClickIsOver) {
  CShutdownBtn* b = Button(0x22, 0x02);
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    b->Release();  // the host drops its last reference while the question is open
    PressKey(d, VK_RETURN);
    return true;
  });
  EXPECT_EQ(b->OnClick(0, 0), S_OK);
  // The action ran on a live button, and the button went away after it.
  EXPECT_EQ(host_.calls, (std::vector<testing_support::HostCall>{{"GetParentWindow", {}},
                                                                 {"ExitWindowsEx", {9, kPlanned}},
                                                                 {"SetButtonHotKey", {2, 0, 0}}}));
}

TEST_F(Click, ARefusedActionIsToldInAMessageOfTheHostsWindow) {
  HWND host = HostWindow();
  testing_support::RefusePowerCalls(ERROR_PRIVILEGE_NOT_HELD);
  const std::string reason = testing_support::SystemErrorText(ERROR_PRIVILEGE_NOT_HELD);
  struct Case {
    DWORD action;
    const char* call;
    const char* message;
  } cases[] = {
      {0x01, "ExitWindowsEx", "Could not log off: "},      {0x02, "ExitWindowsEx", "Could not turn off: "},
      {0x04, "ExitWindowsEx", "Could not restart: "},      {0x08, "SetSuspendState", "Could not stand by: "},
      {0x10, "SetSuspendState", "Could not hibernate: "}, {0x80, "LockWorkStation", "Could not switch user: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CShutdownBtn* b = Button(c.action, c.action);
    Seen seen;
    {
      DialogDriver driver([&](int) {
        LookAndAnswer(&seen, 0);
        return !seen.message.empty();
      });
      EXPECT_EQ(b->OnClick(0, 0), S_OK);
      EXPECT_FALSE(driver.timedOut());
    }
    EXPECT_EQ(seen.captions, std::vector<std::string>{"Sombrel"});
    EXPECT_EQ(seen.message, c.message + reason);
    EXPECT_EQ(seen.messageOwner, host);
    // The owner is asked for only once the call has failed.
    EXPECT_EQ(host_.Names(), (std::vector<std::string>{c.call, "GetParentWindow"}));
    EXPECT_FALSE(b->busy());
    b->Release();
  }
}

TEST_F(Click, ThePanelLeavesOutWhatTheMachineCannotDo) {
  HostWindow();
  // Panel order: Switch User, Log off, Stand by, Hibernate, Turn off, Restart, Cancel.
  for (const auto& c : testing_support::kMachines) {
    SCOPED_TRACE(c.machine.name);
    testing_support::PlayMachine(c.machine);
    std::vector<int> expected = {0x80, 0x01};
    if (c.standBy) expected.push_back(0x08);
    if (c.hibernate) expected.push_back(0x10);
    expected.insert(expected.end(), {0x02, 0x04, 0x40});
    // The built-in skin laid out for what remains, not with gaps.
    DWORD remaining = 0;
    for (int id : expected) remaining |= static_cast<DWORD>(id);
    sombrel::CSkin skin;
    SIZE size{};
    {
      sombrel::WindowDc screen(nullptr);
      skin.Layout(screen.get(), sombrel::PluginModule(), remaining & ~0x40u, &size);
    }
    CShutdownBtn* b = Button(0xBF, 0x02);
    Seen seen;
    {
      DialogDriver driver([&](int) {
        LookAndAnswer(&seen, 0);
        return !seen.captions.empty();
      });
      b->OnClick(0, 0);
    }
    EXPECT_EQ(seen.panelButtons, expected);
    ASSERT_EQ(seen.buttonRects.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      RECT r{};
      ASSERT_TRUE(skin.GetButtonRect(static_cast<DWORD>(expected[i]), &r));
      EXPECT_TRUE(::EqualRect(&r, &seen.buttonRects[i])) << "button " << expected[i];
    }
    // Asked once for the click, and the panel had the answer.
    EXPECT_EQ(testing_support::g_capabilityQuestions, 1);
    b->Release();
  }
}

TEST_F(Click, AnActionTheMachineCannotDoIsToldInsteadOfTried) {
  HWND host = HostWindow();
  const std::string unsupported = testing_support::SystemErrorText(ERROR_NOT_SUPPORTED);
  const testing_support::Machine none = testing_support::kMachines[0].machine;
  const testing_support::Machine s3 = testing_support::kMachines[1].machine;
  struct Case {
    const char* name;
    testing_support::Machine machine;
    DWORD actions;
    UINT panelKey;  // the panel's answer; 0: cancel it
    std::vector<std::string> captions;
    std::vector<int> panelButtons;
    std::string message;
    DWORD lastAfter;
  } cases[] = {
      // One offered action: no question about what cannot happen.
      {"hibernate alone", none, 0x10, 0, {"Sombrel"}, {}, "Could not hibernate: ", 0x10},
      {"stand by alone, confirmed", none, 0x28, 0, {"Sombrel"}, {}, "Could not stand by: ", 0x08},
      // Nothing the panel could offer: the first one of the set is named.
      {"stand by and hibernate", none, 0x18, 0, {"Sombrel"}, {}, "Could not stand by: ", 0x02},
      // One remains: still the panel, so nothing runs that was not chosen.
      {"restart and hibernate", s3, 0x14, 0, {"Sombrel Shut Down"}, {0x04, 0x40}, "", 0x02},
      // A letter still chooses what the panel left out, and is told.
      {"the letter of a missing one", s3, 0x14, 'H', {"Sombrel Shut Down", "Sombrel"}, {0x04, 0x40},
       "Could not hibernate: ", 0x10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::PlayMachine(c.machine);
    CShutdownBtn* b = Button(c.actions, 0x02);
    Seen seen;
    {
      DialogDriver driver([&](int) {
        LookAndAnswer(&seen, c.panelKey);
        return seen.captions.size() >= c.captions.size() && (c.message.empty() || !seen.message.empty());
      });
      b->OnClick(0, 0);
      EXPECT_FALSE(driver.timedOut());
    }
    EXPECT_EQ(seen.captions, c.captions);
    EXPECT_EQ(seen.panelButtons, c.panelButtons);
    EXPECT_EQ(seen.message, c.message.empty() ? "" : c.message + unsupported);
    if (!c.message.empty()) {
      EXPECT_EQ(seen.messageOwner, host);
    }
    EXPECT_EQ(host_.Count("SetSuspendState") + host_.Count("ExitWindowsEx"), 0);
    EXPECT_EQ(b->lastAction(), c.lastAfter);
    b->Release();
  }
}

// ---------------------------------------------------------------- the whole click through the panel

TEST_F(Click, APanelChoiceIsStoredAndAnnouncedBeforeItRuns) {
  struct Case {
    const char* name;
    DWORD lastBefore;
    int focusId;  // 0: the first button keeps the focus
    UINT key;
    std::vector<std::string> calls;
    DWORD lastAfter;
  } cases[] = {
      {"R chooses Restart", 0x02, 0, 'R', {"GetParentWindow", "NotifyChanged", "ExitWindowsEx"}, 0x04},
      {"the same choice again", 0x04, 0, 'R', {"GetParentWindow", "ExitWindowsEx"}, 0x04},
      {"Enter on Turn off", 0x04, 0x02, VK_RETURN, {"GetParentWindow", "NotifyChanged", "ExitWindowsEx"}, 0x02},
      // Cancel chosen with Enter is a choice: stored, announced, and nothing runs.
      {"Enter on Cancel", 0x02, 0x40, VK_RETURN, {"GetParentWindow", "NotifyChanged"}, 0x40},
      {"Escape", 0x02, 0, VK_ESCAPE, {"GetParentWindow"}, 0x02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CShutdownBtn* b = Button(0xBF, c.lastBefore);
    DWORD lastWhenAnnounced = 0;
    host_.onNotifyChanged = [&] { lastWhenAnnounced = b->lastAction(); };
    DialogDriver driver(FocusThenPress(c.focusId, {c.key}));
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(host_.Names(), c.calls);
    EXPECT_EQ(b->lastAction(), c.lastAfter);
    if (host_.Count("NotifyChanged")) {
      EXPECT_EQ(lastWhenAnnounced, c.lastAfter) << "stored before the host is told";
    }
    if (host_.Count("ExitWindowsEx")) {
      const DWORD flags = c.lastAfter == 0x04 ? 2u : 9u;  // restart, or power off
      EXPECT_EQ(host_.calls.back().args, (std::vector<DWORD>{flags, kPlanned}));
    }
    host_.onNotifyChanged = nullptr;
    b->Release();
  }
}

namespace {

// Another program in the foreground: Wine's own Notepad, in a process of
// its own. A key that reached it would show in its text.
class OtherProgram {
 public:
  OtherProgram() {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    char command[] = "notepad.exe";
    if (!::CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) return;
    ::WaitForInputIdle(process_.hProcess, 10000);
    testing_support::PumpUntil([&] { return (window_ = TopWindowOf(process_.dwProcessId)) != nullptr; }, 10000);
    if (window_) {
      ::SetForegroundWindow(window_);
      edit_ = ::FindWindowExA(window_, nullptr, "Edit", nullptr);
    }
  }
  ~OtherProgram() {
    if (!process_.hProcess) return;
    ::TerminateProcess(process_.hProcess, 0);
    ::WaitForSingleObject(process_.hProcess, 5000);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  HWND window() const { return window_; }
  std::string text() const {
    char text[64] = "";
    if (edit_) ::SendMessageA(edit_, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
  }

 private:
  static HWND TopWindowOf(DWORD pid) {
    struct Search {
      DWORD pid;
      HWND found;
    } search{pid, nullptr};
    ::EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* s = reinterpret_cast<Search*>(p);
          DWORD owner = 0;
          ::GetWindowThreadProcessId(w, &owner);
          if (owner != s->pid || !::IsWindowVisible(w) || ::GetWindow(w, GW_OWNER)) return TRUE;
          s->found = w;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

void TypeKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

}  // namespace

// The host calls OnClick when its hot key is pressed, while any program may
// be in the foreground: the panel must come to the front and take the
// keyboard, so the letter the user types next chooses in the panel.
TEST_F(Click, TheHotKeysPanelTakesTheKeyboardFromTheProgramInFront) {
  OtherProgram other;
  ASSERT_NE(other.window(), nullptr);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return ::GetForegroundWindow() == other.window(); }, 5000));
  // It takes keys while it is in front.
  TypeKey('X');
  ASSERT_TRUE(testing_support::PumpUntil([&] { return other.text() == "x"; }, 5000)) << other.text();
  ::SendMessageA(::FindWindowExA(other.window(), nullptr, "Edit", nullptr), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(""));

  CShutdownBtn* b = Button(0xBF, 0x02);
  HWND panel = nullptr;
  bool panelInFront = false, focusInPanel = false;
  DialogDriver driver([&](int tick) {
    if (!panel) panel = FindThreadDialog();
    if (!panel) return false;
    if (::GetForegroundWindow() != panel && tick < 40) return false;
    panelInFront = ::GetForegroundWindow() == panel;
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    focusInPanel = ::GetGUIThreadInfo(0, &info) && info.hwndFocus && ::GetParent(info.hwndFocus) == panel;
    TypeKey('R');
    return true;
  });
  EXPECT_EQ(b->OnClick(0, 0), S_OK);
  EXPECT_FALSE(driver.timedOut()) << "the letter did not reach the panel";
  EXPECT_TRUE(panelInFront);
  EXPECT_TRUE(focusInPanel);
  EXPECT_EQ(host_.Count("ExitWindowsEx"), 1);
  EXPECT_EQ(b->lastAction(), 0x04u) << "R chose Restart";
  testing_support::PumpMessages(100);
  EXPECT_EQ(other.text(), "") << "the other program got no key";
  b->Release();
}

// ---------------------------------------------------------------- Shift, as today's Windows takes it

namespace {

BOOL WINAPI FastStartupOn() { return TRUE; }

// A machine of today: S3, hibernation and fast startup, keys as the test holds them.
void PlayToday() {
  testing_support::PlayMachine({"today", false, true, true, true, false});
  testing_support::PlayKeyboard();
  sombrel::PowerCalls calls = sombrel::CurrentPowerCalls();
  calls.fastStartupEnabled = &FastStartupOn;
  sombrel::SetPowerCalls(&calls);
}

const testing_support::HostCall kHybridShutdown{"ExitWindowsEx", {0x400009, kPlanned}};
const testing_support::HostCall kFullShutdown{"ExitWindowsEx", {9, kPlanned}};
const testing_support::HostCall kRestart{"ExitWindowsEx", {2, kPlanned}};
// No machine, no message, no delay; restart to the startup options.
const testing_support::HostCall kStartupOptions{"InitiateShutdownW", {0, 0, 0, 0x404, kPlanned}};

// The last power call the host double logged, or an empty one.
testing_support::HostCall LastPowerCall(const HostDouble& host) {
  for (auto call = host.calls.rbegin(); call != host.calls.rend(); ++call) {
    if (call->name == "ExitWindowsEx" || call->name == "InitiateShutdownW") return *call;
  }
  return {};
}

constexpr WORD kCtrlShiftR = static_cast<WORD>(((HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 8) | 'R');
constexpr WORD kCtrlAltR = static_cast<WORD>(((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | 'R');

}  // namespace

TEST_F(Click, ShiftForTheHostsClickOrTheYesAsksForTheOtherForm) {
  struct Case {
    const char* name;
    DWORD actions;
    WORD hotKey;
    std::vector<int> keyboardAtClick;  // on the keyboard when the host reports the click
    std::vector<int> messageAtClick;   // only in the host thread's message state
    std::vector<int> atYes;            // with the Yes of the question (actions with 0x20)
    testing_support::HostCall expected;
  } cases[] = {
      {"turn off", 0x02, 0, {}, {}, {}, kHybridShutdown},
      {"turn off, Shift", 0x02, 0, {VK_SHIFT}, {}, {}, kFullShutdown},
      // The bar's thread may never see the keyboard: its state counts for nothing.
      {"turn off, Shift only in the host's messages", 0x02, 0, {}, {VK_SHIFT}, {}, kHybridShutdown},
      {"restart", 0x04, 0, {}, {}, {}, kRestart},
      {"restart, Shift", 0x04, 0, {VK_SHIFT}, {}, {}, kStartupOptions},
      // The hot key's own Shift, held with its key, asks for nothing...
      {"restart by Ctrl+Shift+R", 0x04, kCtrlShiftR, {VK_CONTROL, VK_SHIFT, 'R'}, {}, {}, kRestart},
      // ...but a click with Shift while such a hot key is bound does.
      {"restart, Shift, Ctrl+Shift+R bound", 0x04, kCtrlShiftR, {VK_SHIFT}, {}, {}, kStartupOptions},
      {"restart by Ctrl+Alt+R with Shift", 0x04, kCtrlAltR, {VK_CONTROL, VK_MENU, VK_SHIFT, 'R'}, {}, {},
       kStartupOptions},
      // Asked first: Shift for the click or for the Yes.
      {"confirmed restart", 0x24, 0, {}, {}, {}, kRestart},
      {"confirmed restart, Shift with Yes", 0x24, 0, {}, {}, {VK_SHIFT}, kStartupOptions},
      {"confirmed restart, Shift for the click", 0x24, 0, {VK_SHIFT}, {}, {}, kStartupOptions},
      {"confirmed turn off, Shift with Yes", 0x22, 0, {}, {}, {VK_SHIFT}, kFullShutdown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayToday();
    CShutdownBtn* b = Button(c.actions, c.actions & 0x1F, true, c.hotKey);
    testing_support::g_keysOnKeyboard = c.keyboardAtClick;
    testing_support::g_keysInMessage = c.messageAtClick;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      // Whatever was held for the click has been let go.
      testing_support::g_keysOnKeyboard = c.atYes;
      testing_support::g_keysInMessage = c.atYes;
      PressKey(d, VK_RETURN);
      return true;
    });
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(driver.done(), (c.actions & 0x20) != 0) << "asked exactly when the option is set";
    EXPECT_EQ(LastPowerCall(host_), c.expected);
    EXPECT_EQ(host_.Count("ExitWindowsEx") + host_.Count("InitiateShutdownW"), 1);
    b->Release();
  }
}

TEST_F(Click, ShiftGoesWithTheChoiceInThePanel) {
  struct Case {
    const char* name;
    int focusId;  // 0: the first button keeps the focus
    UINT key;
    std::vector<int> inMessage;   // with the key that chooses
    std::vector<int> onKeyboard;  // only on the keyboard
    testing_support::HostCall expected;
  } cases[] = {
      {"T", 0, 'T', {}, {}, kHybridShutdown},
      {"Shift+T", 0, 'T', {VK_SHIFT}, {}, kFullShutdown},
      {"R", 0, 'R', {}, {}, kRestart},
      {"Shift+R", 0, 'R', {VK_SHIFT}, {}, kStartupOptions},
      {"Shift+Enter on Restart", 0x04, VK_RETURN, {VK_SHIFT}, {}, kStartupOptions},
      {"Shift+Enter on Turn off", 0x02, VK_RETURN, {VK_SHIFT}, {}, kFullShutdown},
      {"Enter on Restart", 0x04, VK_RETURN, {}, {}, kRestart},
      // The panel has the keyboard: the state that came with the key decides.
      {"R, Shift pressed after it", 0, 'R', {}, {VK_SHIFT}, kRestart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayToday();
    CShutdownBtn* b = Button(0xBF, 0x02);
    bool held = false;
    auto press = FocusThenPress(c.focusId, {c.key});
    DialogDriver driver([&](int tick) {
      if (!held && FindThreadDialog()) {
        testing_support::g_keysInMessage = c.inMessage;
        testing_support::g_keysOnKeyboard = c.onKeyboard;
        held = true;
      }
      return press(tick);
    });
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(LastPowerCall(host_), c.expected);
    b->Release();
  }
}

TEST_F(Click, ARefusedRestartToTheStartupOptionsIsToldNotMadeAPlainRestart) {
  HWND host = HostWindow();
  PlayToday();
  testing_support::g_keysOnKeyboard = {VK_SHIFT};
  testing_support::RefusePowerCalls(ERROR_INVALID_PARAMETER);  // a Windows without the startup options
  CShutdownBtn* b = Button(0x04, 0x04);
  Seen seen;
  {
    DialogDriver driver([&](int) {
      LookAndAnswer(&seen, 0);
      return !seen.message.empty();
    });
    EXPECT_EQ(b->OnClick(0, 0), S_OK);
    EXPECT_FALSE(driver.timedOut());
  }
  EXPECT_EQ(seen.message, "Could not restart: " + testing_support::SystemErrorText(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(seen.messageOwner, host);
  EXPECT_EQ(host_.Names(), (std::vector<std::string>{"InitiateShutdownW", "GetParentWindow"}));
  b->Release();
}

// ---------------------------------------------------------------- the administrator's policy

namespace {

// What a click showed under a policy. A panel is answered with a letter
// posted to its first button; a panel still open a while after it (the
// letter did nothing) is cancelled. A question is answered with
// questionKey; a message is dismissed.
struct PolicyClick {
  UINT panelKey = 0;
  UINT questionKey = VK_RETURN;
  std::vector<std::string> captions;
  std::vector<int> panelButtons;
  std::vector<std::string> questions;
  std::string message;
  bool letterIgnored = false;
  HWND last = nullptr;
  int pressedAt = -1;
};

void LookUnderPolicy(PolicyClick* seen, int tick) {
  HWND d = FindThreadDialog();
  if (!d) return;
  if (d == seen->last) {
    // The panel outlived its letter: the key chose nothing.
    if (seen->pressedAt >= 0 && tick - seen->pressedAt >= 6) {
      seen->letterIgnored = true;
      seen->pressedAt = -1;
      ::EndDialog(d, 2);
    }
    return;
  }
  seen->last = d;
  seen->pressedAt = -1;
  const std::string caption = WindowText(d);
  seen->captions.push_back(caption);
  if (caption == "Sombrel") {
    seen->message = testing_support::MessageBoxText(d);
    PressKey(d, VK_RETURN);
  } else if (caption == "Exit Windows") {
    seen->questions.push_back(testing_support::ControlText(d, 1008));
    if (seen->questionKey == 'N') {
      testing_support::Perform(d, testing_support::Gesture::kClickCancel);
    } else {
      PressKey(d, seen->questionKey);
    }
  } else {
    for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (testing_support::ClassOf(child) == SOMBREL_PNG_BUTTON_CLASS) seen->panelButtons.push_back(::GetDlgCtrlID(child));
    }
    if (seen->panelKey) {
      HWND first = ::GetWindow(d, GW_CHILD);
      const UINT scan = ::MapVirtualKeyA(seen->panelKey, MAPVK_VK_TO_VSC);
      ::PostMessageA(first, WM_KEYDOWN, seen->panelKey, 1 | (scan << 16));
      seen->pressedAt = tick;
    } else {
      ::EndDialog(d, 2);
    }
  }
}

const char kTurnedOff[] = "This action has been turned off by your administrator.";
// What the panel is called (it shows no caption).
const char kPanel[] = "Sombrel Shut Down";

}  // namespace

TEST_F(Click, ThePolicyDecidesWhatIsOfferedAndWhatTheLettersDo) {
  HostWindow();
  // Panel order: Switch User, Log off, Stand by, Hibernate, Turn off, Restart, Cancel.
  struct Case {
    const char* name;
    DWORD user;     // the user's actions and option
    DWORD allowed;  // AllowedActions
    UINT letter;    // typed in the panel; 0: the panel is cancelled
    std::vector<std::string> captions;
    std::vector<int> panelButtons;
    bool letterIgnored;
    std::vector<std::string> calls;  // power calls and NotifyChanged, in order
    DWORD lastAfter;
  } cases[] = {
      {"two of six", 0xBF, 0x03, 0, {kPanel}, {0x01, 0x02, 0x40}, false, {}, 0x04},
      {"an allowed letter", 0xBF, 0x03, 'T', {kPanel}, {0x01, 0x02, 0x40}, false, {"NotifyChanged", "ExitWindowsEx"}, 0x02},
      {"a turned-off letter", 0xBF, 0x03, 'R', {kPanel}, {0x01, 0x02, 0x40}, true, {}, 0x04},
      {"the letter of a hidden but allowed one", 0x83, 0x87, 'R', {kPanel}, {0x80, 0x01, 0x02, 0x40}, false,
       {"ExitWindowsEx"}, 0x04},
      {"the letter of a hidden and turned-off one", 0x83, 0x83, 'R', {kPanel}, {0x80, 0x01, 0x02, 0x40}, true, {}, 0x04},
      // One allowed among the user's: it is the single action, at once.
      {"one of two left", 0x05, 0x9B, 0, {}, {}, false, {"NotifyChanged", "ExitWindowsEx"}, 0x01},
      // None left: the user is told, nothing runs, nothing is stored.
      {"the single action turned off", 0x04, 0x9B, 0, {"Sombrel"}, {}, false, {}, 0x04},
      {"the single action turned off, confirmed", 0x24, 0x9B, 0, {"Sombrel"}, {}, false, {}, 0x04},
      {"all of the user's turned off", 0x0C, 0x03, 0, {"Sombrel"}, {}, false, {}, 0x04},
      {"nothing allowed", 0xBF, 0x00, 0, {"Sombrel"}, {}, false, {}, 0x04},
      {"nothing offered by the user", 0x20, 0x03, 0, {}, {}, false, {}, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::PolicyScope policy;
    ASSERT_TRUE(policy.SetDword(HKEY_LOCAL_MACHINE, "AllowedActions", c.allowed));
    CShutdownBtn* b = Button(c.user, 0x04);
    PolicyClick seen;
    seen.panelKey = c.letter;
    {
      DialogDriver driver([&](int tick) {
        LookUnderPolicy(&seen, tick);
        return false;
      });
      EXPECT_EQ(b->OnClick(0, 0), S_OK);
      EXPECT_FALSE(driver.timedOut());
    }
    EXPECT_EQ(seen.captions, c.captions);
    EXPECT_EQ(seen.panelButtons, c.panelButtons);
    EXPECT_EQ(seen.letterIgnored, c.letterIgnored);
    EXPECT_TRUE(seen.questions.empty());
    std::vector<std::string> calls;
    for (const auto& call : host_.calls) {
      if (call.name != "GetParentWindow") calls.push_back(call.name);
    }
    EXPECT_EQ(calls, c.calls);
    if (!c.captions.empty() && c.captions[0] == "Sombrel") {
      EXPECT_EQ(seen.message, kTurnedOff);
    }
    EXPECT_EQ(b->lastAction(), c.lastAfter);
    EXPECT_FALSE(b->busy());
    b->Release();
  }
}

TEST_F(Click, AlwaysConfirmAsksBeforeEveryActionAPanelChoiceToo) {
  HostWindow();
  struct Case {
    const char* name;
    DWORD user;
    UINT letter;       // in the panel
    UINT questionKey;  // the answer to the question
    std::vector<std::string> captions;
    std::vector<std::string> questions;
    std::vector<std::string> calls;
    DWORD lastAfter;
  } cases[] = {
      {"a panel choice, Yes", 0xBF, 'R', VK_RETURN, {kPanel, "Exit Windows"}, {"Are you sure you want to restart?"},
       {"NotifyChanged", "ExitWindowsEx"}, 0x04},
      {"a panel choice, No", 0x9F, 'L', 'N', {kPanel, "Exit Windows"}, {"Are you sure you want to log off?"}, {}, 0x02},
      // The user's own option is off; the administrator's holds.
      {"a single action", 0x04, 0, VK_RETURN, {"Exit Windows"}, {"Are you sure you want to restart?"},
       {"NotifyChanged", "ExitWindowsEx"}, 0x04},
      {"a single action, No", 0x04, 0, 'N', {"Exit Windows"}, {"Are you sure you want to restart?"}, {}, 0x02},
      // Enter on Cancel chose no action: nothing to ask about.
      {"Cancel by Enter", 0xBF, VK_RETURN, VK_RETURN, {kPanel}, {}, {"NotifyChanged"}, 0x40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::PolicyScope policy;
    ASSERT_TRUE(policy.SetDword(HKEY_LOCAL_MACHINE, "AlwaysConfirm", 1));
    CShutdownBtn* b = Button(c.user, 0x02);
    PolicyClick seen;
    seen.panelKey = c.letter;
    seen.questionKey = c.questionKey;
    {
      DialogDriver driver(c.letter == VK_RETURN ? FocusThenPress(0x40, {VK_RETURN})
                                                : DialogDriver::Step([&](int tick) {
                                                    LookUnderPolicy(&seen, tick);
                                                    return false;
                                                  }));
      EXPECT_EQ(b->OnClick(0, 0), S_OK);
      EXPECT_FALSE(driver.timedOut());
    }
    if (c.letter != VK_RETURN) {
      EXPECT_EQ(seen.captions, c.captions);
      EXPECT_EQ(seen.questions, c.questions);
    }
    std::vector<std::string> calls;
    for (const auto& call : host_.calls) {
      if (call.name != "GetParentWindow") calls.push_back(call.name);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(b->lastAction(), c.lastAfter);
    b->Release();
  }
}

TEST_F(Click, TheMachinesPolicyWinsOverTheUsersAndUnsoundValuesAreIgnored) {
  HostWindow();
  struct Case {
    const char* name;
    DWORD machineType;  // REG_NONE: no machine value
    DWORD machine;
    DWORD user;
    std::vector<int> panelButtons;
  } cases[] = {
      {"the machine's", REG_DWORD, 0x06, 0x03, {0x02, 0x04, 0x40}},
      {"the machine's is a string", REG_SZ, 0, 0x03, {0x01, 0x02, 0x40}},
      {"the machine's names no action", REG_DWORD, 0x40, 0x03, {0x01, 0x02, 0x40}},
      {"only the user's", REG_NONE, 0, 0x84, {0x80, 0x04, 0x40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::PolicyScope policy;
    if (c.machineType == REG_SZ) {
      ASSERT_TRUE(policy.Set(HKEY_LOCAL_MACHINE, "AllowedActions", REG_SZ, "6", 2));
    } else if (c.machineType == REG_DWORD) {
      ASSERT_TRUE(policy.SetDword(HKEY_LOCAL_MACHINE, "AllowedActions", c.machine));
    }
    ASSERT_TRUE(policy.SetDword(HKEY_CURRENT_USER, "AllowedActions", c.user));
    CShutdownBtn* b = Button(0xBF, 0x02);
    PolicyClick seen;
    {
      DialogDriver driver([&](int tick) {
        LookUnderPolicy(&seen, tick);
        return false;
      });
      b->OnClick(0, 0);
    }
    EXPECT_EQ(seen.panelButtons, c.panelButtons);
    b->Release();
  }
}

TEST_F(Click, AFixedHotKeyIsBoundWhileTheUsersStaysInTheSettings) {
  std::vector<unsigned char> s;
  testing_support::PutU32(s, 4);
  testing_support::PutU32(s, 0xBF);
  testing_support::PutU32(s, 0x02);
  s.resize(s.size() + 520, 0);
  s.push_back(0x51);  // the user's Ctrl+Q
  s.push_back(0x02);
  auto load = [&](CShutdownBtn* b) {
    IStream* stream = testing_support::MemoryStream(s);
    b->LoadSettings(stream);
    stream->Release();
  };
  CShutdownBtn* b = new CShutdownBtn();
  b->SetHost(&host_);
  {
    testing_support::PolicyScope policy;
    ASSERT_TRUE(policy.SetDword(HKEY_LOCAL_MACHINE, "HotKey", 0x064C));  // Ctrl+Alt+L
    load(b);
    EXPECT_EQ(host_.calls, (std::vector<testing_support::HostCall>{{"SetButtonHotKey", {2, 0x064C, 0}}}));
    EXPECT_EQ(b->hotKey(), 0x0251) << "the user's own stays";
    qel::ButtonDescription description{};
    b->GetProperty(qel::kPropDescription, 0, &description);
    EXPECT_EQ(description.hotKey, 0x064C) << "the host is told the one in force";
    // The saved settings keep the user's.
    IStream* saved = testing_support::MemoryStream({});
    b->SaveSettings(saved);
    const std::vector<unsigned char> bytes = testing_support::StreamBytes(saved);
    saved->Release();
    ASSERT_EQ(bytes.size(), 534u);
    EXPECT_EQ(bytes[532], 0x51);
    EXPECT_EQ(bytes[533], 0x02);
    // A policy of no hot key at all binds none.
    ASSERT_TRUE(policy.SetDword(HKEY_LOCAL_MACHINE, "HotKey", 0));
    host_.Clear();
    load(b);
    EXPECT_EQ(host_.calls, (std::vector<testing_support::HostCall>{{"SetButtonHotKey", {2, 0, 0}}}));
  }
  // The policy taken away: the user's hot key comes back.
  host_.Clear();
  load(b);
  EXPECT_EQ(host_.calls, (std::vector<testing_support::HostCall>{{"SetButtonHotKey", {2, 0x0251, 0}}}));
  b->Release();
}
