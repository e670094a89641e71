// What the machine can do, asked through the power seam, and the message
// that tells the user an action did not happen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "power/action_availability.h"
#include "power/action_failure.h"
#include "power/power_calls.h"
#include "power/shutdown_action.h"
#include "support/dialog_driver.h"
#include "support/played_machine.h"
#include "ui/plugin_module.h"
#include "ui/test_module.h"

using sombrel::AvailableActions;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::kMachines;
using testing_support::PlayMachine;

namespace {

// The actions that every machine can do: those that need nothing of it.
constexpr DWORD AlwaysAvailable() {
  DWORD always = 0;
  for (const sombrel::ActionRow& row : sombrel::kActionTable) {
    // Both conditions are needed: a row that needs nothing still stays out when its flag is not
    // among kActionFlags.
    if ((row.flag & sombrel::kActionFlags) && row.needs == sombrel::kNeedsNothing) always |= row.flag;
  }
  return always;
}
constexpr DWORD kAlways = AlwaysAvailable();

class Machines : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a machine played in one test does not answer the next
  // one's questions.
  void TearDown() override { sombrel::SetPowerCalls(nullptr); }
};

TEST_F(Machines, StandByNeedsASleepStateAndHibernateS4AndItsFile) {
  for (const auto& c : kMachines) {
    SCOPED_TRACE(c.machine.name);
    PlayMachine(c.machine);
    DWORD expected = kAlways;
    if (c.standBy) expected |= sombrel::kStandBy;
    if (c.hibernate) expected |= sombrel::kHibernate;
    EXPECT_EQ(AvailableActions(), expected);
    // One call of AvailableActions asks the system once, however many actions hang on the answer.
    // The count is expected to be 1 in each round, not to grow with the loop.
    EXPECT_EQ(testing_support::g_capabilityQuestions, 1);
  }
  // S1 alone is a sleep state too; a file without S4 is no hibernation.
  PlayMachine({"S1 only", true, false, false, true, false});
  EXPECT_EQ(AvailableActions(), kAlways | sombrel::kStandBy);
}

// Plays a system call that fails: it returns FALSE and leaves the structure as it was.
BOOLEAN WINAPI CannotTell(SYSTEM_POWER_CAPABILITIES*) { return FALSE; }

TEST_F(Machines, WhereTheSystemCannotTellEverythingIsOffered) {
  // A copy of the calls in force, so that only the capability question is replaced.
  sombrel::PowerCalls calls = sombrel::CurrentPowerCalls();
  calls.getPwrCapabilities = &CannotTell;
  sombrel::SetPowerCalls(&calls);
  EXPECT_EQ(AvailableActions(), sombrel::kActionFlags);
  calls.getPwrCapabilities = nullptr;
  // Installed again after the change, so the test does not depend on whether SetPowerCalls keeps
  // the pointer or a copy.
  sombrel::SetPowerCalls(&calls);
  EXPECT_EQ(AvailableActions(), sombrel::kActionFlags);
  // A powrprof.dll without the export, as on the oldest systems.
  SYSTEM_POWER_CAPABILITIES capabilities{};
  // Two ways to get no answer: kernel32.dll can be loaded but lacks the export, while the name on
  // the next line loads nothing. Both must come back as false rather than as a call through a null
  // pointer.
  EXPECT_FALSE(sombrel::PowerCapabilitiesFrom("kernel32.dll", &capabilities));
  EXPECT_FALSE(sombrel::PowerCapabilitiesFrom("sombrel-no-such-library.dll", &capabilities));
}

TEST(RealPowerCapabilities, ComeFromPowrprofWhichIsKeptForTheNextQuestion) {
  // GetModuleHandleA only looks the library up. It neither loads it nor adds a reference, so the
  // checks do not change what they measure.
  ASSERT_EQ(::GetModuleHandleA("powrprof.dll"), nullptr) << "loaded by someone else: the test shows nothing";
  sombrel::SetPowerCalls(nullptr);
  // Wine's machine: S1 and S4 with a hibernation file.
  EXPECT_EQ(AvailableActions(), sombrel::kActionFlags);
  // AvailableActions has returned by now, so a library still present is one that was kept and not
  // freed after the question.
  EXPECT_NE(::GetModuleHandleA("powrprof.dll"), nullptr);
  // Setting the calls again also lets go of the kept library; the next line sees null only if no
  // reference is left.
  sombrel::SetPowerCalls(nullptr);
  EXPECT_EQ(::GetModuleHandleA("powrprof.dll"), nullptr);
}

// ---------------------------------------------------------------- the message

std::string FailureText(HMODULE module, DWORD action, DWORD error) {
  // The "?" shows a buffer that was never written: the cases that expect an empty text pass only
  // if ActionFailureText stores an empty string itself.
  char text[1024] = "?";
  sombrel::ActionFailureText(module, action, error, text, sizeof(text));
  return text;
}

TEST(ActionFailureText, NamesTheActionThenGivesTheSystemsReason) {
  // Must outlive the table, whose cases hold only the raw handle.
  sombrel::UniqueModule language = testing_support::LoadTestModule();
  ASSERT_TRUE(language);
  // With an empty sentence the expected texts would shrink to their bare beginnings, and the cases
  // would no longer show that the reason is appended.
  ASSERT_FALSE(testing_support::SystemErrorText(ERROR_ACCESS_DENIED).empty());
  const std::string denied = testing_support::SystemErrorText(ERROR_ACCESS_DENIED);
  struct Case {
    const char* name;
    HMODULE module;
    DWORD action;
    DWORD error;
    // Built at run time from the system's own sentence, so the test holds whatever language the
    // system speaks. For the error without a sentence the number is decimal: 0x2000FFFF is
    // 536870912 + 65535 = 536936447.
    std::string text;
  } cases[] = {
      {"log off", sombrel::PluginModule(), sombrel::kLogOff, ERROR_ACCESS_DENIED, "Could not log off: " + denied},
      {"turn off", sombrel::PluginModule(), sombrel::kTurnOff, ERROR_ACCESS_DENIED, "Could not turn off: " + denied},
      {"restart", sombrel::PluginModule(), sombrel::kRestart, ERROR_ACCESS_DENIED, "Could not restart: " + denied},
      {"stand by", sombrel::PluginModule(), sombrel::kStandBy, ERROR_ACCESS_DENIED, "Could not stand by: " + denied},
      {"hibernate", sombrel::PluginModule(), sombrel::kHibernate, ERROR_NOT_SUPPORTED,
       "Could not hibernate: " + testing_support::SystemErrorText(ERROR_NOT_SUPPORTED)},
      {"switch user", sombrel::PluginModule(), sombrel::kSwitchUser, ERROR_CALL_NOT_IMPLEMENTED,
       "Could not switch user: " + testing_support::SystemErrorText(ERROR_CALL_NOT_IMPLEMENTED)},
      // A language module's own text, and the plug-in's where it has none.
      {"translated", language.get(), sombrel::kHibernate, ERROR_ACCESS_DENIED, "Hibernation failed: " + denied},
      {"not translated", language.get(), sombrel::kRestart, ERROR_ACCESS_DENIED, "Could not restart: " + denied},
      // An error the system has no sentence for is given by its number.
      {"no system text", sombrel::PluginModule(), sombrel::kLogOff, 0x2000FFFFu, "Could not log off: 536936447"},
      {"no action", sombrel::PluginModule(), sombrel::kCancel, ERROR_ACCESS_DENIED, ""},
      {"several", sombrel::PluginModule(), sombrel::kLogOff | sombrel::kRestart, ERROR_ACCESS_DENIED, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureText(c.module, c.action, c.error), c.text);
  }
  // A buffer too small for the whole text is cut, never overrun.
  char small[12];
  // Filled first so that a write past the stated size shows. The call is told 8 of the real 12
  // bytes: the seven characters "Could n" and the terminator take indexes 0 to 7, and small[8]
  // must still be 'x'.
  std::memset(small, 'x', sizeof(small));
  sombrel::ActionFailureText(sombrel::PluginModule(), sombrel::kLogOff, ERROR_ACCESS_DENIED, small, 8);
  EXPECT_STREQ(small, "Could n");
  EXPECT_EQ(small[8], 'x');
}

TEST(ShowActionFailure, IsAMessageBoxOfTheOwnersAndEndsWhenClosed) {
  HWND owner = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
  ASSERT_NE(owner, nullptr);
  std::string caption, text;
  HWND ownedBy = nullptr;
  // Set up before the call, because ShowActionFailure does not return until the box is closed. The
  // callback answers false while there is no box yet and true once it has pressed Enter.
  DialogDriver driver([&](int) {
    HWND box = FindThreadDialog();
    if (!box) return false;
    // Caption, text and owner are read before the key goes out, since the box may be gone
    // afterwards.
    caption = testing_support::WindowText(box);
    text = testing_support::MessageBoxText(box);
    ownedBy = ::GetWindow(box, GW_OWNER);
    testing_support::PressKey(box, VK_RETURN);
    return true;
  });
  sombrel::ShowActionFailure(owner, sombrel::PluginModule(), sombrel::kSwitchUser, ERROR_CALL_NOT_IMPLEMENTED);
  EXPECT_TRUE(driver.done());
  EXPECT_FALSE(driver.timedOut());
  EXPECT_EQ(caption, "Sombrel");
  EXPECT_EQ(text, "Could not switch user: " + testing_support::SystemErrorText(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_EQ(ownedBy, owner);

  // Nothing to tell for a value that is no action: no box at all.
  int boxes = 0;
  {
    // This watcher never reports that it is done, so it goes on looking for as long as the block
    // lasts and counts every sighting.
    DialogDriver watch([&](int) {
      if (FindThreadDialog()) ++boxes;
      return false;
    });
    sombrel::ShowActionFailure(owner, sombrel::PluginModule(), sombrel::kCancel, ERROR_ACCESS_DENIED);
    // ShowActionFailure should return at once here, so messages are pumped a while longer to give
    // the watcher a chance to see a box that comes late.
    testing_support::PumpMessages(150);
  }
  EXPECT_EQ(boxes, 0);
  ::DestroyWindow(owner);
}

}  // namespace
