// The administrator's policy as the plug-in reads it from the registry:
// HKLM over HKCU value by value, anything but a sound REG_DWORD ignored,
// read afresh each time, and the last gate before the system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/action_failure.h"
#include "power/action_policy.h"
#include "power/execute_action.h"
#include "power/power_calls.h"
#include "power/shutdown_action.h"
#include "support/policy_scope.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using sombrel::ActionPolicy;
using sombrel::ReadActionPolicy;
using testing_support::PolicyScope;

namespace {

// One value as written by a template, an MDM, or by hand with the wrong type.
struct Write {
  // Either LM or CU below. One case may write the same value name under both, which is how
  // precedence is tested.
  HKEY root;
  const char* name;
  DWORD type;
  // The bytes exactly as stored, so that type and size can disagree, as in the REG_DWORD of two
  // bytes.
  std::vector<unsigned char> data;
};

std::vector<unsigned char> Dword(DWORD value) {
  // Lowest byte first, as REG_DWORD is stored: 0x064C becomes 4C 06 00 00.
  return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}
std::vector<unsigned char> Text(const char* text) {
  // The + 1 takes in the terminating null that a REG_SZ is stored with: "3" becomes the two bytes
  // 33 00.
  std::vector<unsigned char> data(text, text + std::char_traits<char>::length(text) + 1);
  return data;
}

// const and not constexpr, because the predefined keys are integers cast to handles, which a
// constant expression may not contain.
const HKEY LM = HKEY_LOCAL_MACHINE;
const HKEY CU = HKEY_CURRENT_USER;
constexpr DWORD kAll = sombrel::kActionFlags;
// A bit that no action stands for, now or after actions are added.
constexpr DWORD kNoAction = 0x10000000u;
// Stops the build if the bit comes into use. The case with an unsound machine value relies on it
// to make the whole value invalid.
static_assert((kNoAction & (kAll | sombrel::kAskConfirmation | sombrel::kCancel)) == 0, "a bit of no action");

TEST(ActionPolicy, ReadsEachValueFromTheMachineElseTheUserAndIgnoresWhatIsNotSound) {
  struct Case {
    const char* name;
    std::vector<Write> writes;
    // kAll wherever no sound value is found. One foreign bit discards the whole value, not just
    // that bit: 0x22 gives kAll and not 0x02.
    DWORD allowed;
    // Only 0 and 1 are answers. A 2 under the machine is passed over and the user's 1 holds,
    // whereas a 0 under the machine is an answer and hides the user's 1.
    bool alwaysConfirm;
    // Kept apart from hotKey because 0 can be a decision: HotKey = 0 gives true with 0, a missing
    // or unsound value gives false with 0.
    bool fixesHotKey;
    // The low byte is the key and the high byte its modifiers: 0x064C is key 0x4C with modifiers
    // 0x06, and 0x0600 is refused because its key is 0. The text "1612" is that same 0x064C in
    // decimal, so only its type can be the reason it is ignored.
    WORD hotKey;
  } cases[] = {
      {"no policy", {}, kAll, false, false, 0},
      {"the machine's actions", {{LM, "AllowedActions", REG_DWORD, Dword(0x03)}}, 0x03, false, false, 0},
      {"the user's actions", {{CU, "AllowedActions", REG_DWORD, Dword(0x06)}}, 0x06, false, false, 0},
      {"the machine's win",
       {{LM, "AllowedActions", REG_DWORD, Dword(0x03)}, {CU, "AllowedActions", REG_DWORD, Dword(0x06)}},
       0x03, false, false, 0},
      // Nothing allowed is a sound choice: a kiosk that ends no session.
      {"nothing allowed", {{LM, "AllowedActions", REG_DWORD, Dword(0)}}, 0, false, false, 0},
      {"every action allowed", {{LM, "AllowedActions", REG_DWORD, Dword(kAll)}}, kAll, false, false, 0},
      // Another type, or a bit that is no action, is as if absent: the
      // user's value, or none, holds.
      {"a string under the machine",
       {{LM, "AllowedActions", REG_SZ, Text("3")}, {CU, "AllowedActions", REG_DWORD, Dword(0x06)}},
       0x06, false, false, 0},
      {"a QWORD", {{LM, "AllowedActions", REG_QWORD, {3, 0, 0, 0, 0, 0, 0, 0}}}, kAll, false, false, 0},
      {"a big-endian DWORD", {{LM, "AllowedActions", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 3}}}, kAll, false, false, 0},
      {"four binary bytes", {{LM, "AllowedActions", REG_BINARY, Dword(3)}}, kAll, false, false, 0},
      {"a DWORD of two bytes", {{LM, "AllowedActions", REG_DWORD, {3, 0}}}, kAll, false, false, 0},
      {"the confirmation bit", {{LM, "AllowedActions", REG_DWORD, Dword(0x22)}}, kAll, false, false, 0},
      {"the Cancel bit", {{LM, "AllowedActions", REG_DWORD, Dword(0x41)}}, kAll, false, false, 0},
      {"every bit", {{LM, "AllowedActions", REG_DWORD, Dword(0xFFFFFFFFu)}}, kAll, false, false, 0},
      {"an unsound machine value, a sound user one",
       {{LM, "AllowedActions", REG_DWORD, Dword(kNoAction | 0x80)}, {CU, "AllowedActions", REG_DWORD, Dword(0x80)}},
       0x80, false, false, 0},

      {"always confirm", {{LM, "AlwaysConfirm", REG_DWORD, Dword(1)}}, kAll, true, false, 0},
      {"the user's confirm", {{CU, "AlwaysConfirm", REG_DWORD, Dword(1)}}, kAll, true, false, 0},
      {"the machine's 0 wins",
       {{LM, "AlwaysConfirm", REG_DWORD, Dword(0)}, {CU, "AlwaysConfirm", REG_DWORD, Dword(1)}}, kAll, false, false,
       0},
      {"2 is no answer",
       {{LM, "AlwaysConfirm", REG_DWORD, Dword(2)}, {CU, "AlwaysConfirm", REG_DWORD, Dword(1)}}, kAll, true, false,
       0},
      {"a string 1", {{LM, "AlwaysConfirm", REG_SZ, Text("1")}}, kAll, false, false, 0},

      {"a hot key", {{LM, "HotKey", REG_DWORD, Dword(0x064C)}}, kAll, false, true, 0x064C},
      {"no hot key at all", {{LM, "HotKey", REG_DWORD, Dword(0)}}, kAll, false, true, 0},
      {"the user's hot key", {{CU, "HotKey", REG_DWORD, Dword(0x0270)}}, kAll, false, true, 0x0270},
      {"Windows and extended", {{LM, "HotKey", REG_DWORD, Dword(0x2823)}}, kAll, false, true, 0x2823},
      {"past 16 bits", {{LM, "HotKey", REG_DWORD, Dword(0x1064C)}}, kAll, false, false, 0},
      {"a modifier no key has", {{LM, "HotKey", REG_DWORD, Dword(0x404C)}}, kAll, false, false, 0},
      {"modifiers without a key", {{LM, "HotKey", REG_DWORD, Dword(0x0600)}}, kAll, false, false, 0},
      {"a hot key as text", {{LM, "HotKey", REG_SZ, Text("1612")}}, kAll, false, false, 0},

      {"each value from its own hive",
       {{LM, "AllowedActions", REG_DWORD, Dword(0x05)},
        {CU, "AlwaysConfirm", REG_DWORD, Dword(1)},
        {CU, "HotKey", REG_DWORD, Dword(0x0452)},
        {LM, "HotKey", REG_DWORD, Dword(0x0653)}},
       0x05, true, true, 0x0653},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scope for each case, so that values written for one are not found by the next.
    PolicyScope scope;
    for (const Write& w : c.writes) {
      ASSERT_TRUE(scope.Set(w.root, w.name, w.type, w.data.data(), static_cast<DWORD>(w.data.size())));
    }
    const ActionPolicy policy = ReadActionPolicy();
    EXPECT_EQ(policy.allowed, c.allowed);
    EXPECT_EQ(policy.alwaysConfirm, c.alwaysConfirm);
    EXPECT_EQ(policy.fixesHotKey, c.fixesHotKey);
    EXPECT_EQ(policy.hotKey, c.hotKey);
    // Derived from the other expectations instead of having a column of its own. HotKey = 0 counts
    // as managing something; AllowedActions = kAll does not, as it changes nothing.
    EXPECT_EQ(policy.ManagesAnything(), c.allowed != kAll || c.alwaysConfirm || c.fixesHotKey);
  }
}

TEST(ActionPolicy, IsReadAfreshEachTimeAndFromTheRealKeyOutsideTests) {
  {
    // The inner block ends the scope before PolicyKey is asked below, where the real key is
    // expected.
    PolicyScope scope;
    EXPECT_EQ(ReadActionPolicy().allowed, kAll);
    ASSERT_TRUE(scope.SetDword(LM, "AllowedActions", 0x02));
    EXPECT_EQ(ReadActionPolicy().allowed, 0x02u);
    ASSERT_TRUE(scope.SetDword(LM, "AllowedActions", 0x04));
    EXPECT_EQ(ReadActionPolicy().allowed, 0x04u) << "nothing kept from the last read";
    scope.Clear();
    EXPECT_EQ(ReadActionPolicy().allowed, kAll) << "a policy taken away gives everything back";
  }
  // The key the templates write, in both hives.
  EXPECT_STREQ(sombrel::PolicyKey(), "Software\\Policies\\Sombrel");
  // The names are spelled out here because the templates write them too: renaming a constant's
  // text alone would leave their values unread.
  EXPECT_STREQ(sombrel::kPolicyAllowedActions, "AllowedActions");
  EXPECT_STREQ(sombrel::kPolicyAlwaysConfirm, "AlwaysConfirm");
  EXPECT_STREQ(sombrel::kPolicyHotKey, "HotKey");
  // The scope's key is gone with it.
  HKEY left = nullptr;
  EXPECT_NE(::RegOpenKeyExA(LM, "Software\\Policies\\Sombrel Tests", 0, KEY_READ, &left), ERROR_SUCCESS);
  // The handle is open only if the check above has failed.
  if (left) ::RegCloseKey(left);
}

TEST(ActionPolicy, AllowsWhatCarriesNothingOut) {
  // Filled in by hand, so the registry plays no part in these checks.
  ActionPolicy policy;
  policy.allowed = sombrel::kTurnOff;
  EXPECT_TRUE(policy.Allows(sombrel::kTurnOff));
  EXPECT_FALSE(policy.Allows(sombrel::kRestart));
  // Every action in the mask has to be allowed. Turning off is, restarting is not, so the two
  // together are refused.
  EXPECT_FALSE(policy.Allows(sombrel::kTurnOff | sombrel::kRestart));
  EXPECT_TRUE(policy.Allows(sombrel::kCancel));
  EXPECT_TRUE(policy.Allows(0));
  // With no hot key fixed, the value handed in comes back unchanged.
  EXPECT_EQ(policy.HotKeyFor(0x0452), 0x0452);
  policy.fixesHotKey = true;
  policy.hotKey = 0;
  EXPECT_EQ(policy.HotKeyFor(0x0452), 0) << "a policy may fix no hot key at all";
}

// ---------------------------------------------------------------- carrying out

std::vector<std::string> g_calls;
// Notes the call and reports success without touching the system, so the test can carry out a log
// off or a turn off and still be running afterwards.
BOOL WINAPI RecordExit(UINT, DWORD) {
  g_calls.push_back("ExitWindowsEx");
  return TRUE;
}
BOOLEAN WINAPI RecordSuspend(BOOLEAN, BOOLEAN, BOOLEAN) {
  g_calls.push_back("SetSuspendState");
  return TRUE;
}
BOOL WINAPI RecordLock() {
  g_calls.push_back("LockWorkStation");
  return TRUE;
}
sombrel::PowerCalls Recorder() {
  // The braces set the members not named below to null, getPwrCapabilities among them.
  sombrel::PowerCalls calls{};
  calls.exitWindowsEx = &RecordExit;
  calls.setSuspendState = &RecordSuspend;
  calls.lockWorkStation = &RecordLock;
  return calls;
}
// At namespace scope, so it is still there for as long as its address is installed.
const sombrel::PowerCalls kRecorder = Recorder();

TEST(ActionPolicy, ExecuteActionCarriesOutNothingThePolicyTurnedOff) {
  PolicyScope scope;
  sombrel::SetPowerCalls(&kRecorder);
  ASSERT_TRUE(scope.SetDword(LM, "AllowedActions", sombrel::kLogOff | sombrel::kHibernate));
  struct Case {
    DWORD action;
    DWORD result;
    // An empty list shows that the refusal came before any system call, which the result alone
    // would not.
    std::vector<std::string> calls;
  } cases[] = {
      {sombrel::kLogOff, ERROR_SUCCESS, {"ExitWindowsEx"}},
      {sombrel::kHibernate, ERROR_SUCCESS, {"SetSuspendState"}},
      {sombrel::kTurnOff, ERROR_ACCESS_DISABLED_BY_POLICY, {}},
      {sombrel::kRestart, ERROR_ACCESS_DISABLED_BY_POLICY, {}},
      {sombrel::kStandBy, ERROR_ACCESS_DISABLED_BY_POLICY, {}},
      {sombrel::kSwitchUser, ERROR_ACCESS_DISABLED_BY_POLICY, {}},
      // Nothing to carry out, so nothing to refuse.
      {sombrel::kCancel, ERROR_SUCCESS, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // Without this the calls of earlier cases would be counted again.
    g_calls.clear();
    EXPECT_EQ(sombrel::ExecuteAction(c.action), c.result);
    EXPECT_EQ(g_calls, c.calls);
  }
  // Asked at the moment of carrying out: a policy that changed meanwhile holds.
  ASSERT_TRUE(scope.SetDword(LM, "AllowedActions", sombrel::kTurnOff));
  g_calls.clear();
  // The ERROR_ constants are signed longs and the result is a DWORD; the cast keeps the comparison
  // between equal types.
  EXPECT_EQ(sombrel::ExecuteAction(sombrel::kLogOff), static_cast<DWORD>(ERROR_ACCESS_DISABLED_BY_POLICY));
  EXPECT_EQ(sombrel::ExecuteAction(sombrel::kTurnOff), static_cast<DWORD>(ERROR_SUCCESS));
  // One entry for two requests: the log off, allowed until the policy changed, no longer reaches
  // the system.
  EXPECT_EQ(g_calls, std::vector<std::string>{"ExitWindowsEx"});
  sombrel::SetPowerCalls(nullptr);
}

TEST(ActionPolicy, TheRefusalSaysTheAdministratorTurnedTheActionOffInEveryLanguage) {
  struct Case {
    const char* module;  // nullptr: the plug-in's own texts
    // Single bytes of the modules' code page. The French literal is split after \xE9 because a hex
    // escape takes in every hex digit that follows, and the next letter, e, is one.
    const char* text;
  } cases[] = {
      {nullptr, "This action has been turned off by your administrator."},
      {"sombrel_de.dll", "Diese Aktion wurde von Ihrem Administrator deaktiviert."},
      {"sombrel_fr.dll", "Cette action a \xE9t\xE9 d\xE9sactiv\xE9" "e par votre administrateur."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "built in");
    // Holds null for the built-in case. Otherwise it keeps the library loaded while strings points
    // into it.
    sombrel::UniqueModule module(c.module ? ::LoadLibraryA(c.module) : nullptr);
    if (c.module) {
      ASSERT_TRUE(module);
    }
    HMODULE strings = c.module ? module.get() : sombrel::PluginModule();
    // Two different actions must give the same words: this refusal replaces the whole message and
    // does not name the action as other errors do.
    for (DWORD action : {sombrel::kTurnOff, sombrel::kSwitchUser}) {
      char text[512];
      sombrel::ActionFailureText(strings, action, ERROR_ACCESS_DISABLED_BY_POLICY, text, sizeof(text));
      EXPECT_STREQ(text, c.text);
    }
  }
}

}  // namespace
