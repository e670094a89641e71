#include "power/execute_action.h"

#include "power/action_availability.h"
#include "power/action_policy.h"
#include "power_calls.h"
#include "power/shutdown_action.h"
#include "ui/handle.h"

namespace sombrel {
namespace {

// A reason of 0 is documented as "do not use": it records an unplanned,
// unexplained shutdown in the event log. The user asked for this one.
constexpr DWORD kShutdownReason = SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

// SC_MONITORPOWER's "off": on a machine with modern standby only, the
// displays going off is what sends it to sleep.
constexpr LPARAM kDisplaysOff = 2;

// Whether the machine's answer could be had, and what it was.
bool Capabilities(const PowerCalls& calls, SYSTEM_POWER_CAPABILITIES* capabilities) {
  *capabilities = SYSTEM_POWER_CAPABILITIES{};
  return calls.getPwrCapabilities && calls.getPwrCapabilities(capabilities);
}

BOOL GoToSleep(const PowerCalls& calls) {
  SYSTEM_POWER_CAPABILITIES capabilities;
  // SetSuspendState there fails, or hibernates instead. Posted: a plain send
  // to every window would wait on any one that hangs.
  const bool displaysOff = Capabilities(calls, &capabilities) && SleepsByDisplaysOff(capabilities);
  // What the question left in the last error is no reason for a refusal.
  ::SetLastError(ERROR_SUCCESS);
  if (displaysOff) {
    return calls.postMessage && calls.postMessage(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, kDisplaysOff);
  }
  return calls.setSuspendState && calls.setSuspendState(FALSE, FALSE, FALSE);
}

// Where Windows starts fast, its own Shut down is a hybrid one, which the
// next start resumes from; only with hibernation at hand, for that is what
// it writes. Where the machine cannot say, the full shutdown is the safe one.
UINT ShutdownFlags(const PowerCalls& calls, UINT exitFlags, bool shiftHeld) {
  SYSTEM_POWER_CAPABILITIES capabilities;
  const bool hybrid = !shiftHeld && calls.fastStartupEnabled && calls.fastStartupEnabled() &&
                      Capabilities(calls, &capabilities) && capabilities.SystemS4 && capabilities.HiberFilePresent;
  // What the questions left in the last error is no reason for a refusal.
  ::SetLastError(ERROR_SUCCESS);
  return hybrid ? exitFlags | EWX_HYBRID_SHUTDOWN : exitFlags;
}

// The user asked for the startup options: when they cannot be had, that is
// told, never turned into a plain restart.
BOOL RestartToStartupOptions(const PowerCalls& calls) {
  const DWORD error = calls.initiateShutdown ? calls.initiateShutdown(nullptr, nullptr, 0,
                                                                      SHUTDOWN_RESTART | SHUTDOWN_RESTART_BOOTOPTIONS,
                                                                      kShutdownReason)
                                             : static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED);
  ::SetLastError(error);
  return error == ERROR_SUCCESS;
}

}  // namespace

void EnableShutdownPrivilege() {
  HANDLE process = ::GetCurrentProcess();
  if (!process) return;
  UniqueKernelHandle token;
  if (!::OpenProcessToken(process, TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put()) || !token) return;

  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // Without the LUID there is nothing meaningful to adjust.
  if (!::LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) return;
  ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
}

DWORD ExecuteAction(const ActionChoice& choice) {
  // The last gate before the system: whatever chose the action (a click,
  // the panel, a delayed run), an action the administrator turned off since
  // does not happen, and the privilege is not even asked for.
  if (!ReadActionPolicy().Allows(choice.action)) return ERROR_ACCESS_DISABLED_BY_POLICY;
  EnableShutdownPrivilege();
  const PowerCalls& calls = CurrentPowerCalls();
  // Never a forced suspend: applications with unsaved work must be able to
  // say no (the table's exit flags never force either).
  const ActionRow* row = FindActionRow(choice.action);
  BOOL done = TRUE;
  ::SetLastError(ERROR_SUCCESS);
  switch (row ? row->call : kNoCall) {
    case kCallExitWindows:
      done = calls.exitWindowsEx && calls.exitWindowsEx(row->exitFlags, kShutdownReason);
      break;
    case kCallShutdown:
      done = calls.exitWindowsEx && calls.exitWindowsEx(ShutdownFlags(calls, row->exitFlags, choice.shiftHeld),
                                                        kShutdownReason);
      break;
    case kCallRestart:
      if (choice.shiftHeld) {
        done = RestartToStartupOptions(calls);
      } else {
        done = calls.exitWindowsEx && calls.exitWindowsEx(row->exitFlags, kShutdownReason);
      }
      break;
    case kCallSleep:
      done = GoToSleep(calls);
      break;
    case kCallHibernate:
      done = calls.setSuspendState && calls.setSuspendState(TRUE, FALSE, FALSE);
      break;
    case kCallLock:
      done = calls.lockWorkStation && calls.lockWorkStation();
      break;
    case kNoCall:
      break;
  }
  if (done) return ERROR_SUCCESS;
  const DWORD error = ::GetLastError();
  // A refusal without a reason is still a refusal: it must not read as success.
  return error != ERROR_SUCCESS ? error : static_cast<DWORD>(E_FAIL);
}

}  // namespace sombrel
