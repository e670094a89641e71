// The confirmation dialog driven by keys and clicks: its answer, its
// question, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/dpi_art.h"
#include "imaging/wic_decoder.h"
#include "power/ask_shutdown_dlg.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "support/dialog_driver.h"
#include "support/held_keys.h"
#include "support/screen.h"
#include "ui/plugin_module.h"
#include "ui/test_module.h"

using sombrel::CAskShutdownDlg;
using sombrel::PluginModule;
using sombrel::RunConfirmation;
using testing_support::ControlText;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::Gesture;
using testing_support::LoadTestModule;
using testing_support::Perform;
using testing_support::PressKey;

namespace {

// Opens the question modally on the test's own thread, so each test first sets up a DialogDriver
// whose callback finds the dialog, reads what it needs and closes it with a key or a click. The
// callback answers false until it has done its part and true from then on. What it saw is captured
// by reference and checked after the modal call has returned, along with timedOut, which tells a
// question nobody answered from one answered wrongly.
constexpr const char* kLogOffQuestion = "Are you sure you want to log off?";
constexpr const char* kShutDownQuestion = "Are you sure you want to shut down?";

// ---------------------------------------------------------------- answers

struct AnswerCase {
  // Becomes part of the generated test's name, where gtest allows no blanks or punctuation; hence
  // "CloseBox" in one word.
  const char* name;
  Gesture answer;
  int expected;
};

class ConfirmAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConfirmAnswerTest, YesGivesOneEverythingElseTwo) {
  const AnswerCase& c = GetParam();
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    Perform(d, c.answer);
    return true;
  });
  CAskShutdownDlg dialog;
  // Has to come before DoModal, which returns only when the question has been answered.
  dialog.SetActions(sombrel::kTurnOff | sombrel::kAskConfirmation);
  // DoModal hands back the button's id itself: IDOK is 1 and IDCANCEL is 2, the One and Two of the
  // test's name. Escape and the close box have no id of their own and come back as 2.
  EXPECT_EQ(dialog.DoModal(nullptr, PluginModule()), c.expected);
  EXPECT_FALSE(driver.timedOut());
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmAnswerTest,
                         ::testing::Values(AnswerCase{"Enter", Gesture::kEnter, IDOK},
                                           AnswerCase{"Yes", Gesture::kClickOk, IDOK},
                                           AnswerCase{"No", Gesture::kClickCancel, IDCANCEL},
                                           AnswerCase{"Escape", Gesture::kEscape, IDCANCEL},
                                           AnswerCase{"CloseBox", Gesture::kCloseBox, IDCANCEL}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- questions

struct QuestionCase {
  const char* name;
  // May hold several actions, and still one question is asked: hibernate, restart and turn off
  // together ask about hibernating. kAskConfirmation has no question of its own.
  DWORD actions;
  bool fromTestModule;  // else the plug-in's own module is the resource module
  // "Static" is expected where the mask holds no action to ask about, so that no question is put
  // into the text control.
  const char* expected;
};

class ConfirmQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(ConfirmQuestionTest, ShowsTheQuestionOfTheFirstActionInTableOrder) {
  const QuestionCase& c = GetParam();
  // Loaded in every case, also where the plug-in's module is used, and held until the dialog has
  // closed, since module is only a raw handle.
  sombrel::UniqueModule testModule = LoadTestModule();
  ASSERT_TRUE(testModule);
  HMODULE module = c.fromTestModule ? testModule.get() : PluginModule();

  std::string question;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    // Read before Escape, which closes the dialog and its controls with it.
    question = ControlText(d, IDC_CONFIRM_TEXT);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  // The template 1007 is not in the test module: it comes from the plug-in.
  EXPECT_FALSE(RunConfirmation(nullptr, module, c.actions));
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(question, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, ConfirmQuestionTest,
    ::testing::Values(
        QuestionCase{"TurnOffWithOption", sombrel::kTurnOff | sombrel::kAskConfirmation, false, kShutDownQuestion},
        QuestionCase{"LogOffBeforeTurnOff", sombrel::kLogOff | sombrel::kTurnOff, false, kLogOffQuestion},
        QuestionCase{"StandByBeforeRestart", sombrel::kStandBy | sombrel::kRestart, false,
                     "Are you sure you want to stand by?"},
        QuestionCase{"HibernateBeforeRestart", sombrel::kHibernate | sombrel::kRestart | sombrel::kTurnOff, false,
                     "Are you sure you want to hibernate?"},
        QuestionCase{"RestartBeforeTurnOff", sombrel::kRestart | sombrel::kTurnOff, false,
                     "Are you sure you want to restart?"},
        QuestionCase{"SwitchUserLast", sombrel::kSwitchUser | sombrel::kTurnOff, false, kShutDownQuestion},
        QuestionCase{"SwitchUser", sombrel::kSwitchUser | sombrel::kAskConfirmation, false,
                     "Are you sure you want to lock workstation?"},
        QuestionCase{"OptionOnly", sombrel::kAskConfirmation, false, "Static"},
        QuestionCase{"CancelOnly", sombrel::kCancel, false, "Static"},
        QuestionCase{"Nothing", 0, false, "Static"},
        // The test module has its own log-off question but no shut-down one.
        QuestionCase{"ModulesOwnText", sombrel::kLogOff, true, "Really log off now?"},
        QuestionCase{"MissingFromModule", sombrel::kTurnOff, true, kShutDownQuestion}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST(Confirmation, RunsOwnedByTheGivenWindowAndYesMeansTrue) {
  HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  HWND ownerSeen = nullptr;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    // The owner can be asked for only while the dialog exists, so it is noted here and compared
    // after the answer.
    ownerSeen = ::GetWindow(d, GW_OWNER);
    PressKey(d, VK_RETURN);
    return true;
  });
  EXPECT_TRUE(RunConfirmation(owner, PluginModule(), sombrel::kRestart | sombrel::kAskConfirmation));
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(ownerSeen, owner);
  ::DestroyWindow(owner);
}

// ---------------------------------------------------------------- picture

// Also after repaints, with the picture decoded once for the dialog's life.
TEST(Confirmation, DrawsTheMonitorAtTheHiddenAnchor) {
  testing_support::Pixels shot;
  POINT anchor{};
  POINT client{};
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 4) return false;  // a few ticks for the first paint
    // RDW_UPDATENOW paints before the call returns, so both repaints are finished when the window
    // is captured. A picture decoded at each paint would push the count checked below past 1.
    for (int i = 0; i < 2; ++i) ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r{};
    ::GetWindowRect(::GetDlgItem(d, IDC_CONFIRM_PICTURE), &r);
    RECT window{};
    ::GetWindowRect(d, &window);
    // From screen coordinates to offsets from the window's corner, the origin used for the
    // captured pixels: a control at x = 130 in a window at x = 100 lies at 30.
    anchor = {r.left - window.left, r.top - window.top};
    ::ClientToScreen(d, &client);
    // client started as {0, 0}, so it now holds the client area's corner on screen. The
    // subtraction leaves the width of the frame and the height of the caption.
    client = {client.x - window.left, client.y - window.top};
    shot = testing_support::CaptureWindow(d);
    PressKey(d, VK_ESCAPE);
    return true;
  });
  CAskShutdownDlg dialog;
  dialog.SetActions(sombrel::kTurnOff | sombrel::kAskConfirmation);
  // Decoded here, not kept from an earlier test's question.
  sombrel::ForgetKeptArt();
  // Taken after the kept art is forgotten and before the dialog opens. Only the difference counts,
  // as earlier tests may have decoded images too.
  const long decodedBefore = sombrel::DecodedImageCount();
  dialog.DoModal(nullptr, PluginModule());
  ASSERT_FALSE(driver.timedOut());
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(sombrel::DecodedImageCount() - decodedBefore, 1);

  ::CreateDirectoryA("..\\screens", nullptr);
  // Written before the pixel checks, so the file is there whichever of them fails.
  testing_support::SavePng(shot, "..\\screens\\confirm.png");

  // The anchor is hidden: without the picture its square is plain dialog face.
  EXPECT_TRUE(testing_support::Near(shot.At(client.x + 2, client.y + 2), face)) << "a corner of the client";
  int different = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // The tolerance of 24 counts a pixel as drawn only when it is clearly off the face colour.
      if (!testing_support::Near(shot.At(anchor.x + x, anchor.y + y), face, 24)) ++different;
    }
  }
  // Most of the 48 x 48 picture is the monitor, drawn from the anchor's corner.
  EXPECT_GT(different, 48 * 48 / 2);
  // x + 60 lies 12 pixels past the 48 wide square and y + 24 at half its height, so a picture
  // drawn too wide would show here.
  EXPECT_TRUE(testing_support::Near(shot.At(anchor.x + 60, anchor.y + 24), face)) << "right of the picture";
}

// The picture's 48 x 48 square of an open question, as on screen; empty
// when it cannot be read.
std::vector<COLORREF> PictureSquare(HWND dialog) {
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r{}, window{};
  // If the picture's control is not found, GetWindowRect fails on the null handle and the square
  // stays empty, which the callers notice by its size.
  if (!::GetWindowRect(::GetDlgItem(dialog, IDC_CONFIRM_PICTURE), &r) || !::GetWindowRect(dialog, &window)) return {};
  const testing_support::Pixels shot = testing_support::CaptureWindow(dialog);
  if (shot.empty()) return {};
  std::vector<COLORREF> square;
  for (int y = 0; y < 48; ++y) {
    // Row by row, so the pixel at x, y has index y * 48 + x and two squares can be compared as
    // whole vectors.
    for (int x = 0; x < 48; ++x) square.push_back(shot.At(r.left - window.left + x, r.top - window.top + y));
  }
  return square;
}

// The picture made ready for one question serves the next; a question open
// while another holds it (a second bar's) draws its own, the same.
TEST(Confirmation, QuestionsTogetherAndOneAfterAnotherDrawTheSamePicture) {
  std::vector<COLORREF> outer, inner, after;
  bool innerOpened = false;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    // The second question runs its message loop inside this callback, so the first driver may call
    // it again meanwhile. Without innerOpened each such tick would open one more question.
    if (!d || tick < 4 || innerOpened) return false;
    innerOpened = true;
    // Captured before the second question opens, while this one is alone.
    outer = PictureSquare(d);
    DialogDriver innerDriver([&](int innerTick) {
      HWND second = FindThreadDialog();
      // The first dialog is still open and may be the one found, so it is ruled out by its handle.
      if (!second || second == d || innerTick < 4) return false;
      inner = PictureSquare(second);
      PressKey(second, VK_ESCAPE);
      return true;
    });
    // Returns only when the second question is closed, so innerDriver and the variables it
    // captures outlive their use. Only then does the first question get its Escape.
    RunConfirmation(d, PluginModule(), sombrel::kLogOff);
    EXPECT_FALSE(innerDriver.timedOut());
    PressKey(d, VK_ESCAPE);
    return true;
  });
  RunConfirmation(nullptr, PluginModule(), sombrel::kTurnOff);
  ASSERT_FALSE(driver.timedOut());
  {
    // Both questions are closed by now, so this one shows whether the picture is still good after
    // having been shared.
    DialogDriver afterDriver([&](int tick) {
      HWND d = FindThreadDialog();
      if (!d || tick < 4) return false;
      after = PictureSquare(d);
      PressKey(d, VK_ESCAPE);
      return true;
    });
    RunConfirmation(nullptr, PluginModule(), sombrel::kRestart);
    ASSERT_FALSE(afterDriver.timedOut());
  }
  // Sizes come first: a failed capture is empty, and three empty squares would compare as equal.
  ASSERT_EQ(outer.size(), 48u * 48u);
  ASSERT_EQ(inner.size(), outer.size());
  ASSERT_EQ(after.size(), outer.size());
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  int drawn = 0;
  // Three blank squares would be equal as well, so the first must differ from the dialog face in
  // more than 1152 of its 2304 pixels.
  for (COLORREF c : outer) drawn += testing_support::Near(c, face, 24) ? 0 : 1;
  EXPECT_GT(drawn, 48 * 48 / 2) << "the first question's picture";
  EXPECT_TRUE(inner == outer) << "the question opened meanwhile";
  EXPECT_TRUE(after == outer) << "the question after both";
}

}  // namespace

// ---------------------------------------------------------------- languages

TEST(Confirmation, ALanguageModuleGivesTheDialogAndTheQuestion) {
  struct Case {
    const char* module;
    const char* caption;
    // Bytes of the module's code page; \xA0 is the no-break space before the French question mark.
    // The German literal is split after \xF6 because the c that follows would be read as another
    // hex digit.
    const char* question;
    const char* yes;
    const char* no;
  } cases[] = {
      {"sombrel_de.dll", "Windows beenden", "M\xF6" "chten Sie den Computer wirklich neu starten?", "&Ja", "&Nein"},
      {"sombrel_fr.dll", "Quitter Windows", "Voulez-vous vraiment red\xE9marrer l'ordinateur\xA0?", "&Oui", "&Non"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // Stays loaded for the whole round, as the dialog template and the texts are taken from it.
    sombrel::UniqueModule module(::LoadLibraryA(c.module));
    ASSERT_TRUE(module);
    std::string caption, question, yes, no;
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      caption = testing_support::WindowText(d);
      question = ControlText(d, IDC_CONFIRM_TEXT);
      // The text includes the & that marks the access key, so the expected strings carry it too.
      yes = ControlText(d, IDOK);
      no = ControlText(d, IDCANCEL);
      PressKey(d, VK_RETURN);
      return true;
    });
    // The answer goes by the button's id and not its caption, so Enter means yes in each language.
    EXPECT_TRUE(RunConfirmation(nullptr, module.get(), sombrel::kRestart | sombrel::kAskConfirmation));
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(question, c.question);
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(no, c.no);
  }
}

TEST(Confirmation, TellsWhetherShiftCameWithTheYes) {
  struct Case {
    const char* name;
    Gesture gesture;
    bool shift;
    // Two separate results: Shift+Escape gives false for both, although Shift was held.
    bool yes, shiftHeld;
  } cases[] = {
      {"Enter", Gesture::kEnter, false, true, false},
      {"Shift+Enter", Gesture::kEnter, true, true, true},
      {"a click on Yes with Shift", Gesture::kClickOk, true, true, true},
      // No answer chooses nothing, Shift or not.
      {"Shift+Escape", Gesture::kEscape, true, false, false},
      {"a click on No with Shift", Gesture::kClickCancel, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::PlayKeyboard();
    // Held since before the question opened: only the state with the
    // answer counts, and the question has the keyboard.
    if (c.shift) testing_support::g_keysInMessage = {VK_SHIFT};
    DialogDriver driver([&](int) {
      HWND d = FindThreadDialog();
      if (!d) return false;
      testing_support::Perform(d, c.gesture);
      return true;
    });
    // Starts as the opposite of what is expected, so the check passes only if RunConfirmation
    // writes the flag, also when the answer is no.
    bool shiftHeld = !c.shiftHeld;
    EXPECT_EQ(RunConfirmation(nullptr, PluginModule(), sombrel::kRestart | sombrel::kAskConfirmation, &shiftHeld),
              c.yes);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(shiftHeld, c.shiftHeld);
    // Ends the round on the real calls, so that the keys played here do not reach a later test.
    sombrel::SetPowerCalls(nullptr);
  }
}
