// The calls that change the power state, and the questions of which states
// the machine has and which keys are down, behind one table so that tests
// can record them instead of ending the session and can play any machine.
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
  // Entries below may be null in a test's table: null posts nothing, finds
  // no restart to the startup options, reads fast startup as off and every
  // key as up, and loads with the system's own loader.
  //
  // How a machine with modern standby only is sent to sleep: the display-off
  // command, posted to every top-level window.
  BOOL(WINAPI* postMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Restart to the startup options; the system's error code, ERROR_SUCCESS
  // when it took the request.
  DWORD(WINAPI* initiateShutdown)(LPWSTR machine, LPWSTR message, DWORD gracePeriod, DWORD flags, DWORD reason);
  // TRUE when Windows is set to start fast (HiberbootEnabled is 1).
  BOOL(WINAPI* fastStartupEnabled)();
  // The key state that came with the message being handled, and the
  // keyboard's own at this moment.
  SHORT(WINAPI* getKeyState)(int virtualKey);
  SHORT(WINAPI* getAsyncKeyState)(int virtualKey);
  // Loads the system libraries the real entries bind at run time; each is
  // loaded once and kept for the process.
  HMODULE(WINAPI* loadLibraryEx)(LPCSTR name, HANDLE reserved, DWORD flags);
};

// The table in use: the real calls unless a test installed others.
const PowerCalls& CurrentPowerCalls();
// Copies *calls into the table; nullptr puts the real calls back. The
// libraries kept so far are let go, so that the next use loads them again
// through the new table's loader.
void SetPowerCalls(const PowerCalls* calls);

// A system library (from the system folder only, through the table's
// loader), loaded at its first use and kept until the process ends: binding
// it afresh for every click cost a millisecond or more. Null with the
// loader's error in the last error when it cannot be loaded.
HMODULE KeptSystemLibrary(const char* name);
// An export of such a library, looked up once and kept with it. Null where
// the library or the export is missing, with the loader's reason
// (ERROR_PROC_NOT_FOUND for a missing export) in the last error.
FARPROC KeptSystemProc(const char* library, const char* name);

// What the real suspend, lock and restart entries do, with the library
// named, so that a system lacking the export can be shown on one that has it.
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
// InitiateShutdownW from library with these arguments; the loader's error
// where the library or its export is missing.
DWORD InitiateShutdownFrom(const char* library, LPWSTR machine, LPWSTR message, DWORD gracePeriod, DWORD flags,
                           DWORD reason);
// TRUE when the value HiberbootEnabled under root\subkey is the DWORD 1; any
// other value, type or size, or none, is FALSE.
BOOL FastStartupFrom(HKEY root, const char* subkey);

}  // namespace sombrel
