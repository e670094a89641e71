// Each action reaches exactly one power call with the arguments that neither
// force nor misreport the shutdown; the privilege step runs for real.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "power/action_availability.h"
#include "power/execute_action.h"
#include "power/power_calls.h"
#include "power/shutdown_action.h"
#include "support/played_machine.h"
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
BOOL WINAPI RecordPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  char text[128];
  std::snprintf(text, sizeof(text), "PostMessage(%s, %#x, %#llx, %lld)",
                window == HWND_BROADCAST ? "HWND_BROADCAST" : "a window", message,
                static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
  g_calls.push_back(text);
  return Answer<BOOL>();
}
// InitiateShutdownW answers with its error instead of the last error.
DWORD WINAPI RecordInitiateShutdown(LPWSTR machine, LPWSTR message, DWORD grace, DWORD flags, DWORD reason) {
  char text[160];
  std::snprintf(text, sizeof(text), "InitiateShutdownW(%s, %s, %lu, %#lx, %#lx)", machine ? "a machine" : "null",
                message ? "a message" : "null", static_cast<unsigned long>(grace), static_cast<unsigned long>(flags),
                static_cast<unsigned long>(reason));
  g_calls.push_back(text);
  return g_result ? ERROR_SUCCESS : g_error;
}

// The seam with every entry recorded; the questions (capabilities, fast
// startup, keys) stay unanswered, which reads as a machine of old.
PowerCalls Recorder() {
  PowerCalls calls{};
  calls.exitWindowsEx = &RecordExitWindowsEx;
  calls.setSuspendState = &RecordSetSuspendState;
  calls.setSystemPowerState = &RecordSetSystemPowerState;
  calls.lockWorkStation = &RecordLockWorkStation;
  calls.postMessage = &RecordPostMessage;
  calls.initiateShutdown = &RecordInitiateShutdown;
  return calls;
}
const PowerCalls kRecorder = Recorder();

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

std::vector<std::pair<std::string, DWORD>> g_loads;
HMODULE WINAPI CountingLoader(LPCSTR name, HANDLE reserved, DWORD flags) {
  g_loads.emplace_back(name, flags);
  return ::LoadLibraryExA(name, reserved, flags);
}

TEST(RealPowerCalls, EachLibraryIsLoadedOnceFromTheSystemFolderAndKept) {
  ASSERT_EQ(::GetModuleHandleA("powrprof.dll"), nullptr) << "loaded by someone else: the test shows nothing";
  // The real entries, with the loader counted and only the older call recorded.
  SetPowerCalls(nullptr);
  PowerCalls calls = CurrentPowerCalls();
  calls.setSystemPowerState = &RecordOlderCall;
  calls.loadLibraryEx = &CountingLoader;
  SetPowerCalls(&calls);
  g_olderCalls.clear();
  g_loads.clear();

  // Three clicks' worth: what the panel is offered, then the calls.
  for (int click = 0; click < 3; ++click) {
    sombrel::AvailableActions();
    ExecuteAction(sombrel::kStandBy);
    ExecuteAction(sombrel::kHibernate);
    ExecuteAction(sombrel::kSwitchUser);
  }

  EXPECT_TRUE(g_olderCalls.empty()) << "SetSuspendState was found";
  // Never by bare name, so a copy beside the host or in the current folder
  // is never taken; and once each.
  const std::vector<std::pair<std::string, DWORD>> once = {{"powrprof.dll", LOAD_LIBRARY_SEARCH_SYSTEM32},
                                                          {"user32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32}};
  EXPECT_EQ(g_loads, once);
  EXPECT_NE(::GetModuleHandleA("powrprof.dll"), nullptr) << "kept between clicks";

  // Another table lets them go, and loads again through its own loader.
  SetPowerCalls(nullptr);
  EXPECT_EQ(::GetModuleHandleA("powrprof.dll"), nullptr);
}

TEST(RealPowerCalls, ALibraryThatCannotBeLoadedIsAskedForAgain) {
  SetPowerCalls(nullptr);
  PowerCalls calls = CurrentPowerCalls();
  calls.loadLibraryEx = &CountingLoader;
  SetPowerCalls(&calls);
  g_loads.clear();
  for (int i = 0; i < 2; ++i) {
    ::SetLastError(0);
    EXPECT_EQ(sombrel::KeptSystemLibrary("sombrel-no-such-library.dll"), nullptr);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
  EXPECT_EQ(g_loads.size(), 2u);
  // Names are the system's: any case is the same library.
  HMODULE user32 = sombrel::KeptSystemLibrary("user32.dll");
  EXPECT_NE(user32, nullptr);
  EXPECT_EQ(sombrel::KeptSystemLibrary("USER32.DLL"), user32);
  EXPECT_EQ(g_loads.size(), 3u);
  EXPECT_EQ(sombrel::KeptSystemLibrary(nullptr), nullptr);
  EXPECT_EQ(sombrel::KeptSystemLibrary(""), nullptr);
  EXPECT_EQ(sombrel::KeptSystemLibrary("a-name-longer-than-any-system-library-has.dll"), nullptr);
  EXPECT_EQ(g_loads.size(), 3u);

  // Exports are looked up in the kept library; a missing one stays missing,
  // with the same reason each time it is asked for.
  EXPECT_EQ(sombrel::KeptSystemProc("user32.dll", "GetKeyState"), ::GetProcAddress(user32, "GetKeyState"));
  for (int i = 0; i < 2; ++i) {
    ::SetLastError(0);
    EXPECT_EQ(sombrel::KeptSystemProc("user32.dll", "SombrelNoSuchExport"), nullptr);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }
  EXPECT_EQ(sombrel::KeptSystemProc("sombrel-no-such-library.dll", "GetKeyState"), nullptr);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(sombrel::KeptSystemProc("user32.dll", nullptr), nullptr);
  EXPECT_EQ(g_loads.size(), 4u) << "only the missing library was asked for again";
  SetPowerCalls(nullptr);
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

namespace {

// ---------------------------------------------------------------- today's machines

bool g_fastStartup = false;
BOOL WINAPI PlayedFastStartup() { return g_fastStartup; }

using testing_support::Machine;
const Machine kS3{"S3", false, true, false, false, false};
const Machine kS3Hibernation{"S3 and hibernation", false, true, true, true, false};
const Machine kModernStandby{"modern standby", false, false, false, false, true};
const Machine kModernStandbyHibernation{"modern standby and hibernation", false, false, true, true, true};
const Machine kBoth{"modern standby beside S1 and S3", true, true, true, true, true};
const Machine kS4WithoutFile{"S4 without its file", false, true, true, false, false};

struct TodayCase {
  const char* name;
  Machine machine;
  bool fastStartup;
  bool shift;
  DWORD action;
  std::vector<std::string> calls;
};

class TodaysMachines : public RecordedPowerCalls, public ::testing::WithParamInterface<TodayCase> {};

const char kDisplaysOff[] = "PostMessage(HWND_BROADCAST, 0x112, 0xf170, 2)";  // WM_SYSCOMMAND, SC_MONITORPOWER, off
const char kHybrid[] = "0x400009";  // EWX_HYBRID_SHUTDOWN | EWX_SHUTDOWN | EWX_POWEROFF
const char kStartupOptions[] = "InitiateShutdownW(null, null, 0, 0x404, 0x80000000)";  // RESTART | RESTART_BOOTOPTIONS

TEST_P(TodaysMachines, CarryOutWhatWindowsOwnPowerMenuDoes) {
  const TodayCase& c = GetParam();
  testing_support::PlayMachine(c.machine);
  PowerCalls calls = CurrentPowerCalls();
  g_fastStartup = c.fastStartup;
  calls.fastStartupEnabled = &PlayedFastStartup;
  SetPowerCalls(&calls);

  EXPECT_EQ(ExecuteAction(sombrel::ActionChoice{c.action, c.shift}), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(g_calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TodaysMachines,
    ::testing::Values(
        // Stand by: modern standby only is entered by turning the displays
        // off, never by a suspend; any S1-S3 keeps the suspend.
        TodayCase{"StandByModernStandbyOnly", kModernStandby, false, false, sombrel::kStandBy, {kDisplaysOff}},
        TodayCase{"StandByModernStandbyWithHibernation", kModernStandbyHibernation, true, false, sombrel::kStandBy,
                  {kDisplaysOff}},
        TodayCase{"StandByModernStandbyShift", kModernStandby, false, true, sombrel::kStandBy, {kDisplaysOff}},
        TodayCase{"StandByS3", kS3, false, false, sombrel::kStandBy, {"SetSuspendState(0, 0, 0)"}},
        TodayCase{"StandByBoth", kBoth, false, false, sombrel::kStandBy, {"SetSuspendState(0, 0, 0)"}},
        TodayCase{"HibernateModernStandby", kModernStandbyHibernation, true, false, sombrel::kHibernate,
                  {"SetSuspendState(1, 0, 0)"}},
        // Turn off: hybrid where Windows starts fast and can hibernate; Shift
        // or no fast startup gives the full shutdown.
        TodayCase{"TurnOffFastStartup", kS3Hibernation, true, false, sombrel::kTurnOff, {Exit(kHybrid)}},
        TodayCase{"TurnOffFastStartupModernStandby", kModernStandbyHibernation, true, false, sombrel::kTurnOff,
                  {Exit(kHybrid)}},
        TodayCase{"TurnOffFastStartupShift", kS3Hibernation, true, true, sombrel::kTurnOff, {Exit("0x9")}},
        TodayCase{"TurnOffNoFastStartup", kS3Hibernation, false, false, sombrel::kTurnOff, {Exit("0x9")}},
        TodayCase{"TurnOffNoFastStartupShift", kS3Hibernation, false, true, sombrel::kTurnOff, {Exit("0x9")}},
        TodayCase{"TurnOffFastStartupWithoutHiberFile", kS4WithoutFile, true, false, sombrel::kTurnOff,
                  {Exit("0x9")}},
        TodayCase{"TurnOffFastStartupWithoutS4", kS3, true, false, sombrel::kTurnOff, {Exit("0x9")}},
        // Restart: Shift asks for the startup options.
        TodayCase{"Restart", kS3Hibernation, true, false, sombrel::kRestart, {Exit("0x2")}},
        TodayCase{"RestartShift", kS3Hibernation, true, true, sombrel::kRestart, {kStartupOptions}},
        TodayCase{"RestartShiftNoFastStartup", kS3, false, true, sombrel::kRestart, {kStartupOptions}},
        // Shift changes nothing else.
        TodayCase{"LogOffShift", kS3Hibernation, true, true, sombrel::kLogOff, {Exit("0")}},
        TodayCase{"HibernateShift", kS3Hibernation, true, true, sombrel::kHibernate, {"SetSuspendState(1, 0, 0)"}},
        TodayCase{"SwitchUserShift", kS3Hibernation, true, true, sombrel::kSwitchUser, {"LockWorkStation()"}},
        TodayCase{"CancelShift", kS3Hibernation, true, true, sombrel::kCancel, {}}),
    [](const ::testing::TestParamInfo<TodayCase>& info) { return std::string(info.param.name); });

TEST_F(RecordedPowerCalls, FastStartupAndModernStandbyNeedTheMachinesAnswer) {
  // A machine that cannot tell what it has: the full shutdown and the
  // suspend, which every machine of old understands.
  PowerCalls calls = kRecorder;
  g_fastStartup = true;
  calls.fastStartupEnabled = &PlayedFastStartup;
  SetPowerCalls(&calls);
  ExecuteAction(sombrel::kTurnOff);
  ExecuteAction(sombrel::kStandBy);
  EXPECT_EQ(g_calls, (std::vector<std::string>{Exit("0x9"), "SetSuspendState(0, 0, 0)"}));
}

TEST_F(RecordedPowerCalls, TheStartupOptionsAreNeverAPlainRestart) {
  struct Case {
    const char* name;
    bool present;
    DWORD answer;  // InitiateShutdownW's result
    DWORD expected;
  } cases[] = {
      {"taken", true, ERROR_SUCCESS, ERROR_SUCCESS},
      // Windows 7 knows no startup options to restart to.
      {"refused", true, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {"refused, no privilege", true, ERROR_PRIVILEGE_NOT_HELD, ERROR_PRIVILEGE_NOT_HELD},
      {"missing", false, 0, ERROR_CALL_NOT_IMPLEMENTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PowerCalls calls = kRecorder;
    if (!c.present) calls.initiateShutdown = nullptr;
    SetPowerCalls(&calls);
    g_calls.clear();
    g_result = c.answer == ERROR_SUCCESS;
    g_error = c.answer;
    EXPECT_EQ(ExecuteAction(sombrel::ActionChoice{sombrel::kRestart, true}), c.expected);
    EXPECT_EQ(g_calls, c.present ? std::vector<std::string>{kStartupOptions} : std::vector<std::string>{});
  }
  // The real entry where advapi32 lacks the export, or the library is missing.
  EXPECT_EQ(sombrel::InitiateShutdownFrom("kernel32.dll", nullptr, nullptr, 0, 0, 0),
            static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(sombrel::InitiateShutdownFrom("sombrel-no-such-library.dll", nullptr, nullptr, 0, 0, 0),
            static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // Where it lives on every system that has it (not called: it would end
  // this session).
  EXPECT_NE(::GetProcAddress(::GetModuleHandleA("advapi32.dll"), "InitiateShutdownW"), nullptr);
}

TEST_F(RecordedPowerCalls, ARefusedDisplayOffIsAFailure) {
  testing_support::PlayMachine(kModernStandby);
  g_result = FALSE;
  g_error = ERROR_ACCESS_DENIED;
  EXPECT_EQ(ExecuteAction(sombrel::kStandBy), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(g_calls, std::vector<std::string>{kDisplaysOff});
}

// ---------------------------------------------------------------- the fast-startup switch

constexpr char kTestKey[] = "Software\\SombrelTest\\FastStartup";

TEST(FastStartupFrom, OnlyTheDwordOneIsOn) {
  struct Case {
    const char* name;
    DWORD type;  // 0: no value at all
    std::vector<BYTE> data;
    BOOL on;
  } cases[] = {
      {"1", REG_DWORD, {1, 0, 0, 0}, TRUE},
      {"0", REG_DWORD, {0, 0, 0, 0}, FALSE},
      {"2", REG_DWORD, {2, 0, 0, 0}, FALSE},
      {"a text", REG_SZ, {'1', 0}, FALSE},
      {"four bytes of another type", REG_BINARY, {1, 0, 0, 0}, FALSE},
      {"a QWORD 1", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, FALSE},
      {"a short DWORD", REG_DWORD, {1}, FALSE},
      {"no value", 0, {}, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
    sombrel::UniqueKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                                nullptr),
              ERROR_SUCCESS);
    if (c.type) {
      ASSERT_EQ(::RegSetValueExA(key.get(), "HiberbootEnabled", 0, c.type, c.data.data(),
                                 static_cast<DWORD>(c.data.size())),
                ERROR_SUCCESS);
    }
    EXPECT_EQ(sombrel::FastStartupFrom(HKEY_CURRENT_USER, kTestKey), c.on);
  }
  ::RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
  ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\SombrelTest");
  EXPECT_FALSE(sombrel::FastStartupFrom(HKEY_CURRENT_USER, kTestKey)) << "no key";
  // The real entry reads the system's switch, which this prefix never set.
  SetPowerCalls(nullptr);
  EXPECT_FALSE(sombrel::CurrentPowerCalls().fastStartupEnabled());
}

}  // namespace
