#include "power/power_calls.h"

#include "ui/handle.h"
#include "ui/system_library.h"
#include "ui/text.h"

namespace sombrel {
namespace {

using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
using LockWorkStationFn = BOOL(WINAPI*)();
using GetPwrCapabilitiesFn = BOOLEAN(WINAPI*)(SYSTEM_POWER_CAPABILITIES*);
using InitiateShutdownFn = DWORD(WINAPI*)(LPWSTR, LPWSTR, DWORD, DWORD, DWORD);

// Where Windows keeps its fast-startup switch.
constexpr char kPowerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Power";

// powrprof.dll is not everywhere, and linking it would keep the plug-in from
// loading where it is missing; so it is bound at its first use.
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

// InitiateShutdownW came with Vista; the plug-in still loads without it.
DWORD WINAPI RealInitiateShutdown(LPWSTR machine, LPWSTR message, DWORD gracePeriod, DWORD flags, DWORD reason) {
  return InitiateShutdownFrom("advapi32.dll", machine, message, gracePeriod, flags, reason);
}

BOOL WINAPI RealFastStartupEnabled() { return FastStartupFrom(HKEY_LOCAL_MACHINE, kPowerKey); }

PowerCalls RealCalls() {
  return {&::ExitWindowsEx,        &RealSetSuspendState,  &::SetSystemPowerState,  &RealLockWorkStation,
          &RealGetPwrCapabilities, &::PostMessageA,       &RealInitiateShutdown,   &RealFastStartupEnabled,
          &::GetKeyState,          &::GetAsyncKeyState,   &::LoadLibraryExA};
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

// The libraries bound so far, each referenced once. Kept until the process
// ends (only a test's new table lets them go): freeing them as the plug-in
// unloads would mean FreeLibrary under the loader lock, and a system library
// stays mapped for the process anyway.
struct KeptLibraries {
  struct Slot {
    char name[32];
    HMODULE module;
  };
  SRWLOCK lock = SRWLOCK_INIT;
  Slot slots[16] = {};
  int count = 0;
};

KeptLibraries g_kept;  // constant-initialized: usable from any static initializer

KeptLibraries& Kept() { return g_kept; }

void ReleaseKeptLibraries() {
  KeptLibraries& kept = Kept();
  ::AcquireSRWLockExclusive(&kept.lock);
  for (int i = 0; i < kept.count; ++i) ::FreeLibrary(kept.slots[i].module);
  kept.count = 0;
  ::ReleaseSRWLockExclusive(&kept.lock);
}

template <typename Fn>
Fn ProcFrom(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

const PowerCalls& CurrentPowerCalls() { return Table(); }

void SetPowerCalls(const PowerCalls* calls) {
  Table() = calls ? *calls : RealCalls();
  ReleaseKeptLibraries();
}

HMODULE KeptSystemLibrary(const char* name) {
  if (!name || !*name) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  KeptLibraries& kept = Kept();
  if (static_cast<size_t>(::lstrlenA(name)) >= sizeof(kept.slots[0].name)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  // Held while loading, so that two threads never both load one library.
  ::AcquireSRWLockExclusive(&kept.lock);
  HMODULE module = nullptr;
  for (int i = 0; i < kept.count && !module; ++i) {
    if (::lstrcmpiA(kept.slots[i].name, name) == 0) module = kept.slots[i].module;
  }
  if (!module) {
    if (kept.count < static_cast<int>(sizeof(kept.slots) / sizeof(kept.slots[0]))) {
      // A library that cannot be loaded is not remembered: it may be
      // installed later, and asking again costs only the search.
      module = LoadSystemLibrary(name, Table().loadLibraryEx).release();
      if (module) {
        KeptLibraries::Slot& slot = kept.slots[kept.count++];
        CopyText(slot.name, sizeof(slot.name), name);
        slot.module = module;
      }
    } else {
      ::SetLastError(ERROR_TOO_MANY_MODULES);
    }
  }
  const DWORD error = ::GetLastError();
  ::ReleaseSRWLockExclusive(&kept.lock);
  ::SetLastError(error);
  return module;
}

BOOLEAN SuspendFrom(const char* library, BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake,
                    BOOL(WINAPI* olderCall)(BOOL suspend, BOOL force)) {
  if (HMODULE module = KeptSystemLibrary(library)) {
    if (auto suspend = ProcFrom<SetSuspendStateFn>(module, "SetSuspendState")) {
      return suspend(hibernate, force, disableWake);
    }
  }
  if (!olderCall) return FALSE;
  return olderCall(hibernate ? FALSE : TRUE, force) ? TRUE : FALSE;
}

BOOL LockFrom(const char* library) {
  HMODULE module = KeptSystemLibrary(library);
  // The loader and GetProcAddress leave the reason in the last error.
  if (!module) return FALSE;
  auto lock = ProcFrom<LockWorkStationFn>(module, "LockWorkStation");
  return lock ? lock() : FALSE;
}

BOOLEAN PowerCapabilitiesFrom(const char* library, SYSTEM_POWER_CAPABILITIES* capabilities) {
  HMODULE module = KeptSystemLibrary(library);
  if (!module) return FALSE;
  auto get = ProcFrom<GetPwrCapabilitiesFn>(module, "GetPwrCapabilities");
  return get ? get(capabilities) : FALSE;
}

DWORD InitiateShutdownFrom(const char* library, LPWSTR machine, LPWSTR message, DWORD gracePeriod, DWORD flags,
                           DWORD reason) {
  HMODULE module = KeptSystemLibrary(library);
  auto initiate = module ? ProcFrom<InitiateShutdownFn>(module, "InitiateShutdownW") : nullptr;
  if (!initiate) {
    const DWORD error = ::GetLastError();
    return error != ERROR_SUCCESS ? error : static_cast<DWORD>(ERROR_PROC_NOT_FOUND);
  }
  return initiate(machine, message, gracePeriod, flags, reason);
}

BOOL FastStartupFrom(HKEY root, const char* subkey) {
  UniqueKey key;
  if (::RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (::RegQueryValueExA(key.get(), "HiberbootEnabled", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    return FALSE;
  return type == REG_DWORD && size == sizeof(value) && value == 1;
}

}  // namespace sombrel
