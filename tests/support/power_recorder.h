// The power seam as a recorder for white-box tests of the button: each call
// goes into a host double's log beside the host calls, so their order shows,
// and succeeds unless a refusal is set. Without a capabilities entry the
// machine can do everything; without the fast-startup and key-state entries
// Windows starts slowly and no key is down.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "power/power_calls.h"
#include "support/host_double.h"

namespace testing_support {

// Where the calls are logged (null: nowhere), and the error every call
// fails with (0: every call succeeds).
inline HostDouble* g_powerLog = nullptr;
inline DWORD g_powerRefusal = 0;

inline void LogPowerCall(const std::string& name, std::vector<DWORD> args) {
  if (g_powerLog) g_powerLog->calls.push_back({name, std::move(args)});
}
// The answer of a recorded call, with its reason when it fails.
inline BOOL PowerAnswer() {
  if (!g_powerRefusal) return TRUE;
  ::SetLastError(g_powerRefusal);
  return FALSE;
}

inline BOOL WINAPI RecordExit(UINT flags, DWORD reason) {
  LogPowerCall("ExitWindowsEx", {flags, reason});
  return PowerAnswer();
}
inline BOOLEAN WINAPI RecordSuspend(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wake) {
  LogPowerCall("SetSuspendState", {hibernate, force, wake});
  return static_cast<BOOLEAN>(PowerAnswer());
}
inline BOOL WINAPI RecordPowerState(BOOL suspend, BOOL force) {
  LogPowerCall("SetSystemPowerState", {static_cast<DWORD>(suspend), static_cast<DWORD>(force)});
  return PowerAnswer();
}
inline BOOL WINAPI RecordLock() {
  LogPowerCall("LockWorkStation", {});
  return PowerAnswer();
}
inline BOOL WINAPI RecordPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LogPowerCall("PostMessage", {window == HWND_BROADCAST ? 0xFFFFu : 0u, message, static_cast<DWORD>(wParam),
                               static_cast<DWORD>(lParam)});
  return PowerAnswer();
}
inline DWORD WINAPI RecordInitiateShutdown(LPWSTR machine, LPWSTR message, DWORD grace, DWORD flags, DWORD reason) {
  LogPowerCall("InitiateShutdownW", {machine ? 1u : 0u, message ? 1u : 0u, grace, flags, reason});
  return g_powerRefusal;
}

inline sombrel::PowerCalls PowerRecorder() {
  sombrel::PowerCalls calls{};
  calls.exitWindowsEx = &RecordExit;
  calls.setSuspendState = &RecordSuspend;
  calls.setSystemPowerState = &RecordPowerState;
  calls.lockWorkStation = &RecordLock;
  calls.postMessage = &RecordPost;
  calls.initiateShutdown = &RecordInitiateShutdown;
  return calls;
}

// Puts the recorder in the table, logging into host's calls, every call
// succeeding; StopRecordingPowerCalls puts the real calls back.
inline void RecordPowerCalls(HostDouble* host) {
  g_powerLog = host;
  g_powerRefusal = 0;
  const sombrel::PowerCalls calls = PowerRecorder();
  sombrel::SetPowerCalls(&calls);
}
inline void StopRecordingPowerCalls() {
  sombrel::SetPowerCalls(nullptr);
  g_powerLog = nullptr;
  g_powerRefusal = 0;
}
// From now on every recorded call fails with error (0: they succeed again).
inline void RefusePowerCalls(DWORD error) { g_powerRefusal = error; }

}  // namespace testing_support
