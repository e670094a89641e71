#include "power/execute_action.h"

#include "power/power_calls.h"
#include "power/shutdown_action.h"
#include "ui/handle.h"

namespace sombrel {
namespace {

// A reason of 0 is documented as "do not use": it records an unplanned,
// unexplained shutdown in the event log. The user asked for this one.
constexpr DWORD kShutdownReason = SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER | SHTDN_REASON_FLAG_PLANNED;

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

DWORD ExecuteAction(DWORD action) {
  EnableShutdownPrivilege();
  const PowerCalls& calls = CurrentPowerCalls();
  // Never a forced suspend: applications with unsaved work must be able to
  // say no (the table's exit flags never force either).
  const ActionRow* row = FindActionRow(action);
  BOOL done = TRUE;
  ::SetLastError(ERROR_SUCCESS);
  switch (row ? row->call : kNoCall) {
    case kCallExitWindows:
      done = calls.exitWindowsEx && calls.exitWindowsEx(row->exitFlags, kShutdownReason);
      break;
    case kCallSleep:
      done = calls.setSuspendState && calls.setSuspendState(FALSE, FALSE, FALSE);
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
