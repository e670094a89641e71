// The calls that change the power state, and the question of which states
// the machine has, behind one table so that tests can record them instead of
// ending the session and can play any machine.
#pragma once
#include <windows.h>

namespace sombrel {

struct PowerCalls {
  BOOL(WINAPI* exitWindowsEx)(UINT flags, DWORD reason);
  BOOLEAN(WINAPI* setSuspendState)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake);
  BOOL(WINAPI* setSystemPowerState)(BOOL suspend, BOOL force);
  BOOL(WINAPI* lockWorkStation)();
  // Null, or a FALSE answer, counts as a machine that can do everything: an
  // action is hidden only when the system says it cannot be done.
  BOOLEAN(WINAPI* getPwrCapabilities)(SYSTEM_POWER_CAPABILITIES* capabilities);
};

// The table in use: the real calls unless a test installed others.
const PowerCalls& CurrentPowerCalls();
// Copies *calls into the table; nullptr puts the real calls back.
void SetPowerCalls(const PowerCalls* calls);

// What the real suspend and lock entries do, with the library named, so that
// a system lacking the export can be shown on one that has it.
// SuspendFrom takes SetSuspendState from library and falls back to
// olderCall(!hibernate, force) where the library or its export is missing.
BOOLEAN SuspendFrom(const char* library, BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake,
                    BOOL(WINAPI* olderCall)(BOOL suspend, BOOL force));
// Calls LockWorkStation from library when it is exported there; FALSE with
// the loader's error otherwise.
BOOL LockFrom(const char* library);
// GetPwrCapabilities from library; FALSE with the loader's error where the
// library or its export is missing.
BOOLEAN PowerCapabilitiesFrom(const char* library, SYSTEM_POWER_CAPABILITIES* capabilities);

}  // namespace sombrel
