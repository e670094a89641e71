// Each action reaches exactly one power call with the arguments that neither
// force nor misreport the shutdown; the privilege step runs for real.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "power/execute_action.h"
#include "power/power_calls.h"
#include "power/shutdown_action.h"
#include "ui/handle.h"

using sombrel::CurrentPowerCalls;
using sombrel::ExecuteAction;
using sombrel::PowerCalls;
using sombrel::SetPowerCalls;

namespace {

std::vector<std::string> g_calls;
// What every recorded call answers: its result and the last error it leaves.
BOOL g_result = TRUE;
DWORD g_error = ERROR_SUCCESS;

template <typename Result>
Result Answer() {
  ::SetLastError(g_error);
  return static_cast<Result>(g_result);
}

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[128];
  std::snprintf(text, sizeof(text), format, a, b, c);
  return text;
}

BOOL WINAPI RecordExitWindowsEx(UINT flags, DWORD reason) {
  g_calls.push_back(Format("ExitWindowsEx(%#x, %#x)", flags, reason));
  return Answer<BOOL>();
}
BOOLEAN WINAPI RecordSetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake) {
  g_calls.push_back(Format("SetSuspendState(%u, %u, %u)", hibernate, force, disableWake));
  return Answer<BOOLEAN>();
}
BOOL WINAPI RecordSetSystemPowerState(BOOL suspend, BOOL force) {
  g_calls.push_back(Format("SetSystemPowerState(%u, %u)", suspend, force));
  return Answer<BOOL>();
}
BOOL WINAPI RecordLockWorkStation() {
  g_calls.push_back("LockWorkStation()");
  return Answer<BOOL>();
}

constexpr PowerCalls kRecorder = {&RecordExitWindowsEx, &RecordSetSuspendState, &RecordSetSystemPowerState,
                                  &RecordLockWorkStation, nullptr};

class RecordedPowerCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_result = TRUE;
    g_error = ERROR_SUCCESS;
    SetPowerCalls(&kRecorder);
  }
  void TearDown() override { SetPowerCalls(nullptr); }
};

// ---------------------------------------------------------------- privilege

LUID ShutdownLuid() {
  LUID luid{};
  ::LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &luid);
  return luid;
}

// The attributes of SeShutdownPrivilege in the process token; -1 when absent.
long ShutdownPrivilegeAttributes() {
  sombrel::UniqueKernelHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return -1;
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (!size || !::GetTokenInformation(token.get(), TokenPrivileges, buffer.data(), size, &size)) return -1;
  auto* privileges = reinterpret_cast<TOKEN_PRIVILEGES*>(buffer.data());
  LUID shutdown = ShutdownLuid();
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID& luid = privileges->Privileges[i].Luid;
    if (luid.LowPart == shutdown.LowPart && luid.HighPart == shutdown.HighPart) {
      return static_cast<long>(privileges->Privileges[i].Attributes);
    }
  }
  return -1;
}

bool ShutdownPrivilegeEnabled() {
  long attributes = ShutdownPrivilegeAttributes();
  return attributes >= 0 && (attributes & SE_PRIVILEGE_ENABLED);
}

void DisableShutdownPrivilege() {
  sombrel::UniqueKernelHandle token;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.put()));
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid = ShutdownLuid();
  privileges.Privileges[0].Attributes = 0;
  ASSERT_TRUE(::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr));
  ASSERT_FALSE(ShutdownPrivilegeEnabled());
}

// ---------------------------------------------------------------- actions

// "Other (planned)": major and minor "other" are both 0, so only the planned
// flag is set. A plain 0 would be logged as an unplanned, unexplained shutdown.
constexpr const char* kReason = "0x80000000";

struct ActionCase {
  const char* name;
  DWORD action;
  std::vector<std::string> calls;
};

class ExecuteActionTest : public RecordedPowerCalls, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ExecuteActionTest, EnablesThePrivilegeAndMakesAtMostOneCall) {
  const ActionCase& c = GetParam();
  ASSERT_GE(ShutdownPrivilegeAttributes(), 0) << "the token has no SeShutdownPrivilege";
  DisableShutdownPrivilege();

  EXPECT_EQ(ExecuteAction(c.action), static_cast<DWORD>(ERROR_SUCCESS));

  EXPECT_TRUE(ShutdownPrivilegeEnabled());
  EXPECT_EQ(g_calls, c.calls);
}

TEST_F(RecordedPowerCalls, AFailedCallGivesItsErrorAndNeverSuccess) {
  struct Case {
    const char* name;
    BOOL result;
    DWORD lastError;
    DWORD expected;
  } cases[] = {
      {"refused with a reason", FALSE, ERROR_PRIVILEGE_NOT_HELD, ERROR_PRIVILEGE_NOT_HELD},
      // A failure must not read as success for want of a reason.
      {"refused without one", FALSE, ERROR_SUCCESS, static_cast<DWORD>(E_FAIL)},
      // A success leaves whatever error: it is still a success.
      {"done, stale error", TRUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
  };
  for (const auto& c : cases) {
    for (const sombrel::ActionRow& row : sombrel::kQuestionOrder) {
      SCOPED_TRACE(std::string(c.name) + ", " + row.skinKey);
      g_result = c.result;
      g_error = c.lastError;
      g_calls.clear();
      EXPECT_EQ(ExecuteAction(row.flag), c.expected);
      EXPECT_EQ(g_calls.size(), 1u);
    }
  }
  // Values that are no action make no call, so nothing can fail.
  g_result = FALSE;
  EXPECT_EQ(ExecuteAction(sombrel::kCancel), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(RecordedPowerCalls, AMissingCallIsAFailure) {
  const PowerCalls none{};
  SetPowerCalls(&none);
  EXPECT_EQ(ExecuteAction(sombrel::kTurnOff), static_cast<DWORD>(E_FAIL));
  EXPECT_EQ(ExecuteAction(sombrel::kSwitchUser), static_cast<DWORD>(E_FAIL));
}

std::string Exit(const char* flags) { return std::string("ExitWindowsEx(") + flags + ", " + kReason + ")"; }

INSTANTIATE_TEST_SUITE_P(
    Actions, ExecuteActionTest,
    ::testing::Values(
        // Flags without EWX_FORCE (4): applications can still refuse.
        ActionCase{"LogOff", sombrel::kLogOff, {Exit("0")}},
        ActionCase{"TurnOff", sombrel::kTurnOff, {Exit("0x9")}},
        ActionCase{"Restart", sombrel::kRestart, {Exit("0x2")}},
        // Never forced, wake events left alone.
        ActionCase{"StandBy", sombrel::kStandBy, {"SetSuspendState(0, 0, 0)"}},
        ActionCase{"Hibernate", sombrel::kHibernate, {"SetSuspendState(1, 0, 0)"}},
        ActionCase{"SwitchUser", sombrel::kSwitchUser, {"LockWorkStation()"}},
        ActionCase{"Cancel", sombrel::kCancel, {}},
        ActionCase{"AskConfirmationAlone", sombrel::kAskConfirmation, {}},
        ActionCase{"TwoActions", sombrel::kLogOff | sombrel::kTurnOff, {}},
        ActionCase{"ActionWithOption", sombrel::kTurnOff | sombrel::kAskConfirmation, {}},
        ActionCase{"Nothing", 0, {}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

TEST(EnableShutdownPrivilege, LeavesNoTokenHandleOpen) {
  // Freed handle slots are reused first, so a token left open by each call
  // would move the next new handle. (GetProcessHandleCount answers 0 under
  // Wine, so it cannot show a leak there.)
  auto nextHandle = [] {
    sombrel::UniqueKernelHandle probe(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    return probe.get();
  };
  sombrel::EnableShutdownPrivilege();
  HANDLE before = nextHandle();
  ASSERT_NE(before, nullptr);

  for (int i = 0; i < 50; ++i) sombrel::EnableShutdownPrivilege();

  EXPECT_EQ(nextHandle(), before);
}

// ---------------------------------------------------------------- real lookups

std::vector<std::string> g_olderCalls;
BOOL WINAPI RecordOlderCall(BOOL suspend, BOOL force) {
  g_olderCalls.push_back(Format("SetSystemPowerState(%u, %u)", suspend, force));
  return TRUE;
}

struct SuspendCase {
  const char* name;
  const char* library;
  BOOLEAN hibernate;
  std::vector<std::string> olderCalls;
};

class SuspendLookupTest : public ::testing::TestWithParam<SuspendCase> {};

TEST_P(SuspendLookupTest, FallsBackToTheOlderCallOnlyWhereSetSuspendStateIsMissing) {
  const SuspendCase& c = GetParam();
  g_olderCalls.clear();
  // Wine's SetSuspendState succeeds and does nothing.
  EXPECT_TRUE(sombrel::SuspendFrom(c.library, c.hibernate, FALSE, FALSE, &RecordOlderCall));
  EXPECT_EQ(g_olderCalls, c.olderCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, SuspendLookupTest,
    ::testing::Values(SuspendCase{"PowrprofStandBy", "powrprof.dll", FALSE, {}},
                      SuspendCase{"PowrprofHibernate", "powrprof.dll", TRUE, {}},
                      // Suspend = TRUE is stand-by, FALSE hibernation; never forced.
                      SuspendCase{"NoExportStandBy", "kernel32.dll", FALSE, {"SetSystemPowerState(1, 0)"}},
                      SuspendCase{"NoExportHibernate", "kernel32.dll", TRUE, {"SetSystemPowerState(0, 0)"}},
                      SuspendCase{"NoLibrary", "sombrel-no-such-library.dll", FALSE,
                                  {"SetSystemPowerState(1, 0)"}}),
    [](const ::testing::TestParamInfo<SuspendCase>& info) { return std::string(info.param.name); });

TEST(RealPowerCalls, SuspendGoesThroughPowrprofAndFreesIt) {
  ASSERT_EQ(::GetModuleHandleA("powrprof.dll"), nullptr) << "loaded by someone else: the test shows nothing";
  // The real entry, with only the older call recorded.
  SetPowerCalls(nullptr);
  PowerCalls calls = CurrentPowerCalls();
  calls.setSystemPowerState = &RecordOlderCall;
  SetPowerCalls(&calls);
  g_olderCalls.clear();

  ExecuteAction(sombrel::kStandBy);
  ExecuteAction(sombrel::kHibernate);
  SetPowerCalls(nullptr);

  EXPECT_TRUE(g_olderCalls.empty());
  EXPECT_EQ(::GetModuleHandleA("powrprof.dll"), nullptr);
}

TEST(RealPowerCalls, LockWorkStationIsCalledOnlyWhereExported) {
  // Wine exports a LockWorkStation that fails with ERROR_CALL_NOT_IMPLEMENTED:
  // that error proves the looked-up function ran.
  ::SetLastError(0);
  EXPECT_FALSE(sombrel::LockFrom("user32.dll"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));

  // A user32.dll without the export: nothing is called, and the loader's
  // reason is left for the message.
  EXPECT_FALSE(sombrel::LockFrom("kernel32.dll"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_FALSE(sombrel::LockFrom("sombrel-no-such-library.dll"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  SetPowerCalls(nullptr);
  EXPECT_EQ(ExecuteAction(sombrel::kSwitchUser), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_EQ(ExecuteAction(sombrel::kCancel), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
