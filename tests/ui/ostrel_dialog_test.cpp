// The dialog base as its derived dialogs meet it: where templates come from,
// how a modal run ends, and which operation each message reaches.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "ui/ostrel_dialog.h"
#include "ui/plugin_module.h"
#include "ui/test_module.h"

using sombrel::COstrelDialog;
using sombrel::PluginModule;
using testing_support::ClickButton;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::Gesture;
using testing_support::LoadTestModule;
using testing_support::Perform;
using testing_support::PressKey;
using testing_support::WindowText;

namespace {

// Records what reaches each operation.
class ProbeDialog : public COstrelDialog {
 public:
  explicit ProbeDialog(int templateId = IDD_PLUGIN_ONLY) : COstrelDialog(templateId) {}

  // What OnOK returns: 1 lets the dialog end with IDOK, 0 keeps it open.
  int okAnswer = 1;
  int okCalls = 0;
  int initCalls = 0;
  int paintCalls = 0;
  std::vector<DWORD> commands;
  std::vector<UINT> messages;
  // Taken during OnInitDialog, because window() is null again once the modal run is over.
  HWND windowAtInit = nullptr;
  LONG_PTR userDataAtInit = 0;
  bool handleColorButton = false;
  DWORD notifyWParam = 0;
  LPARAM notifyLParam = 0;

  int OnOK() override {
    ++okCalls;
    return okAnswer;
  }
  void OnCommand(DWORD wParam) override { commands.push_back(wParam); }
  void OnInitDialog() override {
    ++initCalls;
    windowAtInit = window();
    userDataAtInit = ::GetWindowLongPtrA(window(), GWLP_USERDATA);
  }
  bool paintsItself = false;
  bool OnPaint() override {
    // A fuse instead of a hang: a dialog that repaints without end would
    // starve the driver's timer.
    if (++paintCalls > 1000) ::EndDialog(window(), -3);
    if (!paintsItself) return false;
    PAINTSTRUCT ps;
    if (!::BeginPaint(window(), &ps)) return false;
    ::EndPaint(window(), &ps);
    return true;
  }
  int OnNotify(DWORD wParam, LPARAM lParam) override {
    notifyWParam = wParam;
    notifyLParam = lParam;
    return 7;
  }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, int* handled) override {
    messages.push_back(message);
    if (message == WM_CTLCOLORBTN && handleColorButton) {
      *handled = 1;
      return reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH));
    }
    return COstrelDialog::OnMessage(message, wParam, lParam, handled);
  }
};

// ---------------------------------------------------------------- templates

struct TemplateCase {
  const char* name;
  int templateId;
  bool givenTestModule;  // else the plug-in's own module is given
  int expectedResult;
  const char* expectedCaption;  // null: no dialog may appear
};

class DialogTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(DialogTemplateTest, IsTakenFromTheGivenModuleThenThePluginsOwn) {
  const TemplateCase& c = GetParam();
  // Has to stay loaded for the whole modal run, since the dialog gets only the raw handle.
  sombrel::UniqueModule testModule = LoadTestModule();
  ASSERT_TRUE(testModule);
  HMODULE given = c.givenTestModule ? testModule.get() : PluginModule();

  std::string caption;
  HINSTANCE instance = nullptr;
  bool seen = false;
  // DoModal blocks, so the driver's callback does the work meanwhile. It returns false until the
  // dialog is there, and true once it has nothing left to do.
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    seen = true;
    caption = WindowText(d);
    // Read while the window exists; after DoModal returns there is nothing left to ask.
    instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(d, GWLP_HINSTANCE));
    PressKey(d, VK_ESCAPE);
    return true;
  });
  ProbeDialog dialog(c.templateId);
  int result = dialog.DoModal(nullptr, given);

  EXPECT_EQ(result, c.expectedResult);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(dialog.resourceModule(), given);
  EXPECT_EQ(dialog.templateId(), c.templateId);
  // Without an expected caption, the checks turn round: no dialog was seen, OnInitDialog did not
  // run and no window is bound.
  if (c.expectedCaption) {
    EXPECT_EQ(caption, c.expectedCaption);
    // The given module is the dialog's instance even when the template came
    // from the plug-in: custom control classes are registered against it.
    EXPECT_EQ(instance, given);
    EXPECT_EQ(dialog.initCalls, 1);
  } else {
    EXPECT_FALSE(seen);
    EXPECT_EQ(dialog.initCalls, 0);
    EXPECT_EQ(dialog.window(), nullptr);
  }
}

// A template present in both places comes from whichever module is given. The two failures differ:
// 0 when no template is found, -1 when one is found but the dialog cannot be created.
INSTANTIATE_TEST_SUITE_P(
    Lookup, DialogTemplateTest,
    ::testing::Values(TemplateCase{"OnlyInPlugin", IDD_PLUGIN_ONLY, true, IDCANCEL, "Plug-in only"},
                      TemplateCase{"OnlyInModule", IDD_MODULE_ONLY, true, IDCANCEL, "Module only"},
                      TemplateCase{"BothPreferModule", IDD_IN_BOTH, true, IDCANCEL, "From the module"},
                      TemplateCase{"PluginGiven", IDD_IN_BOTH, false, IDCANCEL, "From the plug-in"},
                      TemplateCase{"InNeither", IDD_IN_NEITHER, true, 0, nullptr},
                      TemplateCase{"CannotBeCreated", IDD_BAD_CLASS, false, -1, nullptr}),
    [](const ::testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- ending

struct EndCase {
  const char* name;
  int okAnswer;
  Gesture gesture;
  int expectedResult;
  int expectedOkCalls;
};

class DialogEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(DialogEndTest, EndsWithTheCodeOfTheGesture) {
  const EndCase& c = GetParam();
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    Perform(d, c.gesture);
    return true;
  });
  ProbeDialog dialog;
  dialog.okAnswer = c.okAnswer;
  EXPECT_EQ(dialog.DoModal(nullptr, PluginModule()), c.expectedResult);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(dialog.okCalls, c.expectedOkCalls);
  // OK and Cancel are dealt with by the base and are not passed on to OnCommand.
  EXPECT_TRUE(dialog.commands.empty());
}

// Enter and a click on OK both go through OnOK once. Escape, Cancel and the close box bypass it,
// so a dialog whose OnOK refuses can still be left.
INSTANTIATE_TEST_SUITE_P(
    Gestures, DialogEndTest,
    ::testing::Values(EndCase{"EnterAccepted", 1, Gesture::kEnter, IDOK, 1},
                      EndCase{"OkAccepted", 1, Gesture::kClickOk, IDOK, 1},
                      EndCase{"Escape", 1, Gesture::kEscape, IDCANCEL, 0},
                      EndCase{"EscapeWhenOkRefuses", 0, Gesture::kEscape, IDCANCEL, 0},
                      EndCase{"CancelWhenOkRefuses", 0, Gesture::kClickCancel, IDCANCEL, 0},
                      EndCase{"CloseBoxWhenOkRefuses", 0, Gesture::kCloseBox, IDCANCEL, 0}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(DialogBase, RefusingOkKeepsTheDialogOpenAndOtherIdsReachOnCommand) {
  ProbeDialog dialog;
  dialog.okAnswer = 0;
  bool openAfterOk = false;
  // It advances only when the dialog was found, and each tick performs one action, so the dialog
  // can process that action before the next tick.
  int step = 0;  // counts ticks with the dialog on screen
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    switch (step++) {
      case 0: Perform(d, Gesture::kEnter); return false;
      case 1: Perform(d, Gesture::kClickOk); return false;
      case 2: ClickButton(d, IDC_OTHER_BUTTON); return false;
      default:
        // By this tick two attempts at OK have been refused, so the dialog must still be there and
        // visible. Escape then ends the run.
        openAfterOk = ::IsWindow(d) && ::IsWindowVisible(d);
        PressKey(d, VK_ESCAPE);
        return true;
    }
  });
  EXPECT_EQ(dialog.DoModal(nullptr, PluginModule()), IDCANCEL);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_TRUE(openAfterOk);
  EXPECT_EQ(dialog.okCalls, 2);
  // Only the other button; never IDOK or IDCANCEL.
  ASSERT_EQ(dialog.commands.size(), 1u);
  // WM_COMMAND packs the control's id into the low word of wParam and the notification code into
  // the high word.
  EXPECT_EQ(LOWORD(dialog.commands[0]), IDC_OTHER_BUTTON);
  EXPECT_EQ(HIWORD(dialog.commands[0]), BN_CLICKED);
}

// ---------------------------------------------------------------- messages

TEST(DialogBase, BindsTheObjectAtFullPointerWidth) {
  ProbeDialog dialog;
  HWND seen = nullptr;
  DialogDriver driver([&](int) {
    seen = FindThreadDialog();
    if (!seen) return false;
    PressKey(seen, VK_ESCAPE);
    return true;
  });
  dialog.DoModal(nullptr, PluginModule());
  EXPECT_EQ(dialog.windowAtInit, seen);
  EXPECT_EQ(dialog.window(), nullptr) << "let go of with the window";
  // Compared as LONG_PTR, so an address cut to 32 bits on its way into the window would fail here
  // in a 64-bit build.
  EXPECT_EQ(dialog.userDataAtInit, reinterpret_cast<LONG_PTR>(&dialog));
}

// A static control that picks its own colours, as the plug-in's custom
// controls do.
LRESULT CALLBACK ColoredStatic(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The DC is left as a property on the window, where the test can read which one the control was
  // asked with.
  if (message == WM_CTLCOLORSTATIC) {
    ::SetPropA(window, "asked_dc", reinterpret_cast<HANDLE>(wParam));
    return reinterpret_cast<LRESULT>(::GetStockObject(DKGRAY_BRUSH));
  }
  // The test stores the replaced procedure on the window before sending any message of its own.
  // All other messages need it, so the property must last as long as this procedure is installed.
  auto original = reinterpret_cast<WNDPROC>(::GetPropA(window, "original_proc"));
  return ::CallWindowProcA(original, window, message, wParam, lParam);
}

TEST(DialogBase, MessagesReachTheirOperations) {
  ProbeDialog dialog;
  // Filled in while the dialog is open and checked after DoModal returns, when the window and its
  // DC are gone.
  struct Seen {
    LRESULT staticColor = 0;
    HANDLE askedDc = nullptr;
    WPARAM sentDc = 0;
    LRESULT buttonColorHandled = 0;
    LRESULT buttonColorUnhandled = 0;
    NMHDR notify{};
  } seen;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    HWND label = ::GetDlgItem(d, IDC_COLORED_STATIC);
    ::SetPropA(label, "original_proc",
               reinterpret_cast<HANDLE>(::SetWindowLongPtrA(label, GWLP_WNDPROC,
                                                            reinterpret_cast<LONG_PTR>(&ColoredStatic))));
    {
      // The inner scope gives the DC back while the dialog still exists.
      sombrel::WindowDc dc(d);
      seen.sentDc = reinterpret_cast<WPARAM>(dc.get());
      // Sent to the dialog, not to the label. The dialog is expected to ask the label itself, and
      // the label answers with its dark grey brush.
      seen.staticColor = ::SendMessageA(d, WM_CTLCOLORSTATIC, seen.sentDc, reinterpret_cast<LPARAM>(label));
      seen.askedDc = ::GetPropA(label, "asked_dc");

      HWND button = ::GetDlgItem(d, IDC_OTHER_BUTTON);
      // The same message is sent twice with only this flag changed, so any difference in the
      // answer comes from the handled mark.
      dialog.handleColorButton = true;
      seen.buttonColorHandled = ::SendMessageA(d, WM_CTLCOLORBTN, seen.sentDc, reinterpret_cast<LPARAM>(button));
      dialog.handleColorButton = false;
      seen.buttonColorUnhandled = ::SendMessageA(d, WM_CTLCOLORBTN, seen.sentDc, reinterpret_cast<LPARAM>(button));
    }
    // The structure lives outside the callback, so its address can still be compared with the
    // recorded lParam after the run.
    seen.notify.hwndFrom = label;
    seen.notify.idFrom = IDC_COLORED_STATIC;
    seen.notify.code = NM_CLICK;
    ::SendMessageA(d, WM_NOTIFY, IDC_COLORED_STATIC, reinterpret_cast<LPARAM>(&seen.notify));
    ::SendMessageA(d, WM_APP + 5, 0, 0);

    ::SetWindowLongPtrA(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(::GetPropA(label, "original_proc")));
    ::RemovePropA(label, "original_proc");
    ::RemovePropA(label, "asked_dc");
    // The label has its own procedure back by now. With the properties removed, ColoredStatic
    // would find no procedure to pass the closing messages to.
    PressKey(d, VK_ESCAPE);
    return true;
  });
  dialog.DoModal(nullptr, PluginModule());
  ASSERT_FALSE(driver.timedOut());

  // WM_CTLCOLORSTATIC: the control's own answer, with the same DC.
  EXPECT_EQ(seen.staticColor, reinterpret_cast<LRESULT>(::GetStockObject(DKGRAY_BRUSH)));
  EXPECT_EQ(reinterpret_cast<WPARAM>(seen.askedDc), seen.sentDc);
  // Other messages: the result counts only when the object says it handled it.
  EXPECT_EQ(seen.buttonColorHandled, reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH)));
  EXPECT_NE(seen.buttonColorUnhandled, reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(dialog.notifyWParam, static_cast<DWORD>(IDC_COLORED_STATIC));
  EXPECT_EQ(dialog.notifyLParam, reinterpret_cast<LPARAM>(&seen.notify));
  // A message without an operation of its own ends up in OnMessage.
  EXPECT_NE(std::find(dialog.messages.begin(), dialog.messages.end(), WM_APP + 5u), dialog.messages.end());
  // These have operations of their own.
  for (UINT own : {UINT(WM_INITDIALOG), UINT(WM_PAINT), UINT(WM_COMMAND), UINT(WM_NOTIFY),
                   UINT(WM_CTLCOLORSTATIC)}) {
    // Messages with their own operation must not be reported a second time through OnMessage.
    EXPECT_EQ(std::find(dialog.messages.begin(), dialog.messages.end(), own), dialog.messages.end()) << own;
  }
}

// Whether OnPaint leaves the paint to the dialog manager or paints itself.
class DialogPaintTest : public ::testing::TestWithParam<bool> {};

TEST_P(DialogPaintTest, PaintsOncePerInvalidationAndLeavesNothingDirty) {
  ProbeDialog dialog;
  dialog.paintsItself = GetParam();
  int paintsBefore = -1;
  BOOL leftDirty = TRUE;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    if (tick < 2) return false;  // let the first paint settle
    if (paintsBefore < 0) {
      paintsBefore = dialog.paintCalls;
      ::InvalidateRect(d, nullptr, TRUE);
      return false;
    }
    if (tick < 8) return false;
    leftDirty = ::GetUpdateRect(d, nullptr, FALSE);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr, PluginModule()), IDCANCEL);
  EXPECT_FALSE(driver.timedOut());
  EXPECT_GE(paintsBefore, 1);
  // One more paint for the invalidation, not one per pass of the modal loop.
  EXPECT_GT(dialog.paintCalls, paintsBefore);
  EXPECT_LE(dialog.paintCalls, paintsBefore + 3);
  EXPECT_FALSE(leftDirty);
}

INSTANTIATE_TEST_SUITE_P(OnPaint, DialogPaintTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "PaintsItself" : "PaintsNothing");
                         });

}  // namespace
