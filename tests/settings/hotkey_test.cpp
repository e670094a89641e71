// The hot-key control as the user types into it: modifiers, a main key,
// releasing, starting over; and its text for a given value.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <oleacc.h>

#include "settings/hotkey_ctl.h"
#include "support/accessible_probe.h"
#include "support/dialog_driver.h"
#include "support/input.h"
#include "ui/plugin_module.h"

using sombrel::CQelHotKeyCtl;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::PressKey;

namespace {

// Scan codes of a US keyboard.
constexpr UINT kCtrl = 0x1D, kShift = 0x2A, kAlt = 0x38, kA = 0x1E, kB = 0x30, kDelete = 0x53;

// Builds the lParam of a key message: repeat count 1 in the low word, the scan code from bit 16
// on, bit 24 for an extended key. Key down for A is 0x001E0001, and key up is 0xC01E0001.
LPARAM KeyParam(UINT scan, bool extended = false, bool up = false) {
  LPARAM p = 1 | (static_cast<LPARAM>(scan) << 16);
  if (extended) p |= 1 << 24;
  // A key-up message has both the previous-state bit and the transition bit set. The constants are
  // unsigned because a signed 1 cannot be shifted into bit 31 cleanly.
  if (up) p |= (1u << 30) | (1u << 31);
  return p;
}

class HotKeyControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class must be registered before a window of it can be created, and for the same module
    // that is passed as the instance below. This runs before each test, so registering again must
    // succeed too.
    ASSERT_TRUE(CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule()));
    parent_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    control_ = ::CreateWindowExA(0, CQelHotKeyCtl::kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, parent_,
                                 nullptr, sombrel::PluginModule(), nullptr);
    ASSERT_NE(control_, nullptr);
  }
  // Destroying the parent destroys the control with it.
  void TearDown() override { ::DestroyWindow(parent_); }

  // "d" key down, "u" key up, for a scan code; 'x' marks an extended key.
  struct Key {
    char how;
    UINT scan;
    bool extended = false;
  };
  // The messages carry 0 as the virtual key, so the control has to work out the key from the scan
  // code in lParam.
  void Type(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      UINT message = k.how == 'd' ? WM_KEYDOWN : WM_KEYUP;
      ::SendMessageA(control_, message, 0, KeyParam(k.scan, k.extended, k.how == 'u'));
    }
  }
  WORD Value() { return static_cast<WORD>(::SendMessageA(control_, HKM_GETHOTKEY, 0, 0)); }
  void Set(WORD v) { ::SendMessageA(control_, HKM_SETHOTKEY, v, 0); }
  // The text is formatted from the value read back, so it tests the pair of value and text and not
  // what is painted.
  std::string Text() {
    char text[100];
    CQelHotKeyCtl::FormatValue(Value(), text, sizeof(text));
    return text;
  }

  HWND parent_ = nullptr;
  HWND control_ = nullptr;
};

}  // namespace

// The low byte of a value is the virtual key and the high byte the modifiers: 0x01 Shift, 0x02
// Ctrl, 0x04 Alt, 0x08 extended key, 0x20 Win. So 0x0241 is Ctrl with 'A' (0x41). A modifier
// pressed over a finished combination starts a new one, whereas a main key replaces just the low
// byte.
TEST_F(HotKeyControl, TypingSequences) {
  struct Case {
    const char* name;
    WORD start;
    std::vector<Key> keys;
    WORD value;
    const char* text;
  } cases[] = {
      {"new control", 0, {}, 0, "None"},
      {"ctrl a, released", 0, {{'d', kCtrl}, {'d', kA}, {'u', kA}, {'u', kCtrl}}, 0x0241, "Ctrl + A"},
      {"ctrl held", 0, {{'d', kCtrl}}, 0x0200, "Ctrl + "},
      {"ctrl pressed and released", 0, {{'d', kCtrl}, {'u', kCtrl}}, 0, "None"},
      {"shift over a combination", 0x0241, {{'d', kShift}}, 0x0100, "Shift + "},
      {"shift over a combination, released", 0x0241, {{'d', kShift}, {'u', kShift}}, 0, "None"},
      {"another key keeps the modifiers", 0x0241, {{'d', kB}, {'u', kB}}, 0x0242, "Ctrl + B"},
      {"all four in any order", 0x2000, {{'d', kAlt}, {'d', kShift}, {'d', kCtrl}, {'d', kA}}, 0x2741,
       "Ctrl + Shift + Alt + Win + A"},
      {"bits typing never sets stay", 0x9000, {{'d', kCtrl}, {'d', kA}}, 0x9241, nullptr},
      {"an untranslatable scan code changes nothing", 0x0241, {{'d', 0x7F}, {'u', 0x7F}}, 0x0241, "Ctrl + A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One control serves all rows, and some rows end with keys still held. Setting the value has
    // to end such a half-typed combination, or the next row would start with its modifiers.
    Set(c.start);
    Type(c.keys);
    EXPECT_EQ(Value(), c.value);
    // A row without a text checks the value alone.
    if (c.text) {
      EXPECT_EQ(Text(), c.text);
    }
  }
}

// Scan code 0x53 is shared by Delete and the decimal key of the numeric pad, and the extended bit
// tells them apart. The expected value is 0x0200 + 0x0800 + 0x2E = 0x0A2E. Ctrl is never released,
// so it still counts when A follows.
TEST_F(HotKeyControl, ExtendedKeysCarryTheirBit) {
  Type({{'d', kCtrl}, {'d', kDelete, true}});
  EXPECT_EQ(Value(), 0x0200 | 0x0800 | VK_DELETE);
  // A plain key after it clears the extended bit again.
  Type({{'d', kA}});
  EXPECT_EQ(Value(), 0x0241);
}

// The words come in the fixed order Ctrl, Shift, Alt, Win, whatever the bit order: 0x2541 is 0x20
// + 0x04 + 0x01 over 'A' and reads "Shift + Alt + Win + A". With a zero low byte the text ends
// after the last plus sign, and "None" stands for a value of 0.
TEST_F(HotKeyControl, TextOfValues) {
  struct Case {
    WORD value;
    const char* text;
  } cases[] = {
      {0, "None"},
      {0x0241, "Ctrl + A"},
      {0x0641, "Ctrl + Alt + A"},
      {0x2541, "Shift + Alt + Win + A"},
      // A key without a name shows its code.
      {0x02FF, "Ctrl + #255"},
      {0x0400, "Alt + "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Set(c.value);
    EXPECT_EQ(Value(), c.value);
    EXPECT_EQ(Text(), c.text);
  }
}

namespace {

// The settings template under a plain dialog procedure: OK and Cancel end
// it with their ids.
INT_PTR CALLBACK PlainDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    ::EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// No keyboard trap: a user who tabbed into the box can tab out again, and
// Enter and Escape still end the dialog; only with Ctrl, Alt or a Windows
// key held do those keys make a combination.
TEST(HotKeyInDialog, PlainTabShiftTabEnterAndEscapeKeepTheirDialogMeaning) {
  ASSERT_TRUE(CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule()));
  struct Case {
    const char* name;
    std::vector<WORD> keys;
    INT_PTR ended;  // 0: still open
    int focus;      // control id with the focus afterwards, when open
    WORD value;
    const char* text;
  } cases[] = {
      {"Tab moves on to About", {VK_TAB}, 0, 3, 0x0241, "Ctrl + A"},
      {"Shift+Tab moves back, and its Shift leaves the value", {VK_SHIFT, VK_TAB}, 0, 1005, 0x0241, "Ctrl + A"},
      {"Enter presses the default button", {VK_RETURN}, IDOK, 0, 0x0241, "Ctrl + A"},
      {"Escape cancels", {VK_ESCAPE}, IDCANCEL, 0, 0x0241, "Ctrl + A"},
      {"Ctrl+Tab is a combination", {VK_CONTROL, VK_TAB}, 0, 1033, 0x0209, nullptr},
      {"Alt+Enter is a combination", {VK_MENU, VK_RETURN}, 0, 1033, 0x040D, nullptr},
      {"Ctrl+Shift+Escape is a combination", {VK_CONTROL, VK_SHIFT, VK_ESCAPE}, 0, 1033, 0x031B, nullptr},
      // S is the Skin label's access key; typed here it is the combination.
      {"Alt+S is a combination, not the access key", {VK_MENU, 'S'}, 0, 1033, 0x0453, "Alt + S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WORD value = 0;
    int focus = 0;
    std::string text;
    int step = 0;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return step > 1;  // ended by the keys
      HWND control = ::GetDlgItem(d, 1033);
      switch (step++) {
        case 0:
          ::SetForegroundWindow(d);
          ::SendMessageA(control, HKM_SETHOTKEY, 0x0241, 0);
          ::SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
          return false;
        case 1:
          testing_support::TypeChord(c.keys);
          return false;
        default:
          value = static_cast<WORD>(::SendMessageA(control, HKM_GETHOTKEY, 0, 0));
          focus = ::GetDlgCtrlID(::GetFocus());
          text = CQelHotKeyCtl::FromWindow(control)->text();
          ::EndDialog(d, 0);
          return true;
      }
    });
    const INT_PTR result =
        ::DialogBoxParamA(sombrel::PluginModule(), MAKEINTRESOURCEA(1006), nullptr, PlainDialog, 0);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(result, c.ended);
    if (c.ended) continue;
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(value, c.value);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// A combination left unfinished when the focus goes elsewhere was never
// the user's choice; a finished one stays.
TEST_F(HotKeyControl, AModifierHeldWhileTheFocusLeavesLeavesTheValue) {
  HWND other = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 0, 25, 50, 20, parent_, nullptr, nullptr,
                                 nullptr);
  ::ShowWindow(parent_, SW_SHOWNA);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    WORD value;
  } cases[] = {
      {"Shift held", {{'d', kShift}}, 0x0241},
      {"Ctrl and Alt held", {{'d', kCtrl}, {'d', kAlt}}, 0x0241},
      {"a new combination typed", {{'d', kAlt}, {'d', kB}}, 0x0442},
      {"a lone modifier released", {{'d', kShift}, {'u', kShift}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(0x0241);
    ::SetFocus(control_);
    Type(c.keys);
    ::SetFocus(other);
    EXPECT_EQ(Value(), c.value);
  }
}

// ---------------------------------------------------------------- readers

namespace {

// Global because a WinEvent callback gets no pointer of the caller's to store its findings
// through.
std::vector<HWND> g_valueChanges;
void CALLBACK OnValueChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  // The hook listens to the whole process, so events of other objects and of child elements are
  // filtered out. The window is stored so that the test can see which one spoke.
  if (object == OBJID_CLIENT && child == CHILDID_SELF) g_valueChanges.push_back(window);
}

// What a reader on another thread reads of the window; this thread pumps.
testing_support::AccessibleFacts ReadFromAnotherThread(HWND window) {
  testing_support::AccessibleProbe probe(window, false);
  // The probe's questions are answered by the window's own thread, which is this one. Waiting
  // without pumping messages would leave both threads waiting for each other.
  testing_support::PumpUntil([&] { return probe.done(); }, 10000);
  return probe.facts();
}

}  // namespace

TEST(HotKeyAccess, AReaderHearsAHotKeyFieldNamedByItsLabelWithTheKeysAsValue) {
  testing_support::ApartmentForTest apartment;
  ASSERT_TRUE(CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule()));
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 50, nullptr, nullptr, nullptr,
                                  nullptr);
  ::CreateWindowExA(0, "STATIC", "&Hot key:", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, parent, nullptr, nullptr, nullptr);
  // Created after the label, so the label is the sibling just before it, which is where the name
  // comes from. The name is expected without the label's ampersand and colon.
  HWND control = ::CreateWindowExA(0, CQelHotKeyCtl::kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 50, 0, 150,
                                   20, parent, nullptr, sombrel::PluginModule(), nullptr);
  ASSERT_NE(control, nullptr);
  ::SetFocus(control);

  testing_support::AccessibleFacts f = ReadFromAnotherThread(control);
  EXPECT_EQ(f.found, S_OK);
  EXPECT_EQ(f.role, ROLE_SYSTEM_HOTKEYFIELD);
  EXPECT_EQ(f.name, "Hot key");
  EXPECT_EQ(f.value, "None");
  // The state is compared as a whole, so an additional state bit would fail the test as well.
  EXPECT_EQ(f.state, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);

  // Each change is announced, and the value follows what the user typed.
  g_valueChanges.clear();
  // Out-of-context events are delivered through this thread's message queue. They reach the
  // callback only while messages are pumped, which therefore has to happen before the hook is
  // removed.
  HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                         &OnValueChange, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ::SendMessageA(control, WM_KEYDOWN, 0, KeyParam(kCtrl));
  ::SendMessageA(control, WM_KEYDOWN, 0, KeyParam(kA));
  testing_support::PumpMessages(100);
  ::UnhookWinEvent(hook);
  // Two key presses give two events: the first for "Ctrl + ", the second for "Ctrl + A".
  EXPECT_EQ(g_valueChanges, (std::vector<HWND>{control, control}));
  f = ReadFromAnotherThread(control);
  EXPECT_EQ(f.value, "Ctrl + A");

  // Without a label before it, the field has no name rather than a wrong one.
  ::DestroyWindow(parent);
  parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 50, nullptr, nullptr, nullptr,
                             nullptr);
  // Here the control is the only child of its parent, so there is no sibling to take a name from.
  control = ::CreateWindowExA(0, CQelHotKeyCtl::kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, parent,
                              nullptr, sombrel::PluginModule(), nullptr);
  f = ReadFromAnotherThread(control);
  EXPECT_EQ(f.role, ROLE_SYSTEM_HOTKEYFIELD);
  EXPECT_EQ(f.name, "");
  ::DestroyWindow(parent);
}

// Real keyboard input, as the user types into the control in the foreground:
// the system turns Alt combinations into WM_SYSKEYDOWN and WM_SYSKEYUP, and
// the Windows key comes with its own scan code.
TEST(HotKeyTyping, RealAltCombinationsAndTheWindowsKey) {
  ASSERT_TRUE(CQelHotKeyCtl::RegisterClassFor(sombrel::PluginModule()));
  HWND parent = ::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 50, nullptr,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND control = ::CreateWindowExA(0, CQelHotKeyCtl::kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, parent,
                                   nullptr, sombrel::PluginModule(), nullptr);
  ASSERT_NE(control, nullptr);
  ::SetForegroundWindow(parent);
  ::SetFocus(control);
  testing_support::PumpMessages(100);
  ASSERT_EQ(::GetFocus(), control);

  // Keys pressed in order and released in reverse.
  auto type = [&](const std::vector<WORD>& keys) {
    testing_support::TypeChord(keys);
    testing_support::PumpMessages(150);
    return static_cast<WORD>(::SendMessageA(control, HKM_GETHOTKEY, 0, 0));
  };
  struct Case {
    const char* name;
    std::vector<WORD> keys;
    WORD value;
    const char* text;
  } cases[] = {
      {"Alt A", {VK_MENU, 'A'}, 0x0441, "Alt + A"},
      {"Ctrl Alt B", {VK_CONTROL, VK_MENU, 'B'}, 0x0642, "Ctrl + Alt + B"},
      {"Alt Shift F4", {VK_MENU, VK_SHIFT, VK_F4}, 0x0573, nullptr},
      {"Win A", {VK_LWIN, 'A'}, 0x2041, "Win + A"},
      {"Ctrl Win D", {VK_CONTROL, VK_LWIN, 'D'}, 0x2244, "Ctrl + Win + D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::SendMessageA(control, HKM_SETHOTKEY, 0, 0);
    EXPECT_EQ(type(c.keys), c.value);
    if (c.text) {
      char text[100];
      CQelHotKeyCtl::FormatValue(c.value, text, sizeof(text));
      EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(::GetFocus(), control) << "the keys stayed with the control";
  }
  ::DestroyWindow(parent);
}
