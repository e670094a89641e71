#include "power/power_calls.h"

#include "ui/handle.h"
#include "ui/system_library.h"

namespace sombrel {
namespace {

using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
using LockWorkStationFn = BOOL(WINAPI*)();
using GetPwrCapabilitiesFn = BOOLEAN(WINAPI*)(SYSTEM_POWER_CAPABILITIES*);

// powrprof.dll is not everywhere, and linking it would keep the plug-in from
// loading where it is missing; so it is bound for each call and freed after.
BOOLEAN WINAPI RealSetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake) {
  // The older call comes from the table, so a test that keeps this real entry
  // sees whether the fallback was taken.
  return SuspendFrom("powrprof.dll", hibernate, force, disableWake, CurrentPowerCalls().setSystemPowerState);
}

// Some user32.dll builds lack LockWorkStation; a static import would stop the
// whole library from loading there.
BOOL WINAPI RealLockWorkStation() { return LockFrom("user32.dll"); }

BOOLEAN WINAPI RealGetPwrCapabilities(SYSTEM_POWER_CAPABILITIES* capabilities) {
  return PowerCapabilitiesFrom("powrprof.dll", capabilities);
}

PowerCalls RealCalls() {
  return {&::ExitWindowsEx, &RealSetSuspendState, &::SetSystemPowerState, &RealLockWorkStation,
          &RealGetPwrCapabilities};
}

// A function-local table: imported addresses are only known at run time, and
// this keeps the table valid for callers in other files' static initializers.
PowerCalls g_calls{};  // all null until first asked: constant-initialized
bool g_callsSet = false;

PowerCalls& Table() {
  if (!g_callsSet) {
    g_calls = RealCalls();
    g_callsSet = true;
  }
  return g_calls;
}

template <typename Fn>
Fn ProcFrom(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// A failed call's caller reports the thread's last error, which freeing the
// library afterwards must not replace.
void FreeKeepingError(UniqueModule& module) {
  const DWORD error = ::GetLastError();
  module.reset();
  ::SetLastError(error);
}

}  // namespace

const PowerCalls& CurrentPowerCalls() { return Table(); }

void SetPowerCalls(const PowerCalls* calls) { Table() = calls ? *calls : RealCalls(); }

BOOLEAN SuspendFrom(const char* library, BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake,
                    BOOL(WINAPI* olderCall)(BOOL suspend, BOOL force)) {
  UniqueModule module = LoadSystemLibrary(library);
  if (module) {
    if (auto suspend = ProcFrom<SetSuspendStateFn>(module.get(), "SetSuspendState")) {
      const BOOLEAN suspended = suspend(hibernate, force, disableWake);
      FreeKeepingError(module);
      return suspended;
    }
  }
  if (!olderCall) return FALSE;
  return olderCall(hibernate ? FALSE : TRUE, force) ? TRUE : FALSE;
}

BOOL LockFrom(const char* library) {
  UniqueModule module = LoadSystemLibrary(library);
  // The loader and GetProcAddress leave the reason in the last error.
  if (!module) return FALSE;
  auto lock = ProcFrom<LockWorkStationFn>(module.get(), "LockWorkStation");
  const BOOL locked = lock ? lock() : FALSE;
  FreeKeepingError(module);
  return locked;
}

BOOLEAN PowerCapabilitiesFrom(const char* library, SYSTEM_POWER_CAPABILITIES* capabilities) {
  UniqueModule module = LoadSystemLibrary(library);
  if (!module) return FALSE;
  auto get = ProcFrom<GetPwrCapabilitiesFn>(module.get(), "GetPwrCapabilities");
  return get ? get(capabilities) : FALSE;
}

}  // namespace sombrel
