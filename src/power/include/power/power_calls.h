// The calls that change the power state, behind one table so that tests can
// record them instead of ending the session.
#pragma once
#include <windows.h>

namespace sombrel {

struct PowerCalls {
  BOOL(WINAPI* exitWindowsEx)(UINT flags, DWORD reason);
  BOOLEAN(WINAPI* setSuspendState)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake);
  BOOL(WINAPI* setSystemPowerState)(BOOL suspend, BOOL force);
  BOOL(WINAPI* lockWorkStation)();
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
// Calls LockWorkStation from library when it is exported there; FALSE otherwise.
BOOL LockFrom(const char* library);

}  // namespace sombrel
