#include "power_calls.h"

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

// The libraries bound so far, each referenced once, with the functions
// looked up in them: a lookup costs more than the question asked through
// it. Kept until the process ends (only a test's new table lets them go):
// freeing them as the plug-in unloads would mean FreeLibrary under the
// loader lock, and a system library stays mapped for the process anyway.
struct KeptLibraries {
  struct Proc {
    char name[32];
    FARPROC address;  // null: the library has no such export
  };
  struct Slot {
    char name[32];
    HMODULE module;
    Proc procs[4];
    int procCount;
  };
  SRWLOCK lock = SRWLOCK_INIT;
  Slot slots[16] = {};
  int count = 0;
};

KeptLibraries g_kept;  // constant-initialized: usable from any static initializer

// Names of libraries and exports are ASCII; the locale's comparison would
// cost more than the rest of a lookup.
bool SameName(const char* a, const char* b, bool ignoreCase) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (ignoreCase) {
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    }
    if (x != y) return false;
    if (!x) return true;
  }
}

bool FitsName(const char* name) {
  return name && *name && static_cast<size_t>(::lstrlenA(name)) < sizeof(KeptLibraries::Slot::name);
}

// The slot of library, loaded now when it is not yet; null with the
// loader's error. Called with the lock held.
KeptLibraries::Slot* SlotOf(const char* library) {
  for (int i = 0; i < g_kept.count; ++i) {
    if (SameName(g_kept.slots[i].name, library, true)) return &g_kept.slots[i];
  }
  if (g_kept.count >= static_cast<int>(sizeof(g_kept.slots) / sizeof(g_kept.slots[0]))) {
    ::SetLastError(ERROR_TOO_MANY_MODULES);
    return nullptr;
  }
  // A library that cannot be loaded is not remembered: it may be installed
  // later, and asking again costs only the search.
  HMODULE module = LoadSystemLibrary(library, Table().loadLibraryEx).release();
  if (!module) return nullptr;
  KeptLibraries::Slot& slot = g_kept.slots[g_kept.count++];
  CopyText(slot.name, sizeof(slot.name), library);
  slot.module = module;
  slot.procCount = 0;
  return &slot;
}

void ReleaseKeptLibraries() {
  ::AcquireSRWLockExclusive(&g_kept.lock);
  for (int i = 0; i < g_kept.count; ++i) ::FreeLibrary(g_kept.slots[i].module);
  g_kept.count = 0;
  ::ReleaseSRWLockExclusive(&g_kept.lock);
}

template <typename Fn>
Fn KeptProc(const char* library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(KeptSystemProc(library, name)));
}

}  // namespace

const PowerCalls& CurrentPowerCalls() { return Table(); }

void SetPowerCalls(const PowerCalls* calls) {
  Table() = calls ? *calls : RealCalls();
  ReleaseKeptLibraries();
}

HMODULE KeptSystemLibrary(const char* name) {
  if (!FitsName(name)) {
    ::SetLastError(name && *name ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Held while loading, so that two threads never both load one library.
  ::AcquireSRWLockExclusive(&g_kept.lock);
  KeptLibraries::Slot* slot = SlotOf(name);
  HMODULE module = slot ? slot->module : nullptr;
  const DWORD error = ::GetLastError();
  ::ReleaseSRWLockExclusive(&g_kept.lock);
  ::SetLastError(error);
  return module;
}

FARPROC KeptSystemProc(const char* library, const char* name) {
  if (!FitsName(library) || !FitsName(name)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ::AcquireSRWLockExclusive(&g_kept.lock);
  FARPROC address = nullptr;
  DWORD error = ERROR_SUCCESS;
  if (KeptLibraries::Slot* slot = SlotOf(library)) {
    const KeptLibraries::Proc* known = nullptr;
    for (int i = 0; i < slot->procCount && !known; ++i) {
      if (SameName(slot->procs[i].name, name, false)) known = &slot->procs[i];
    }
    if (known) {
      address = known->address;
    } else {
      address = ::GetProcAddress(slot->module, name);
      if (slot->procCount < static_cast<int>(sizeof(slot->procs) / sizeof(slot->procs[0]))) {
        KeptLibraries::Proc& proc = slot->procs[slot->procCount++];
        CopyText(proc.name, sizeof(proc.name), name);
        proc.address = address;
      }
    }
    if (!address) error = ERROR_PROC_NOT_FOUND;
  } else {
    error = ::GetLastError();
  }
  ::ReleaseSRWLockExclusive(&g_kept.lock);
  if (!address) ::SetLastError(error);
  return address;
}

BOOLEAN SuspendFrom(const char* library, BOOLEAN hibernate, BOOLEAN force, BOOLEAN disableWake,
                    BOOL(WINAPI* olderCall)(BOOL suspend, BOOL force)) {
  if (auto suspend = KeptProc<SetSuspendStateFn>(library, "SetSuspendState")) {
    return suspend(hibernate, force, disableWake);
  }
  if (!olderCall) return FALSE;
  return olderCall(hibernate ? FALSE : TRUE, force) ? TRUE : FALSE;
}

BOOL LockFrom(const char* library) {
  // Where it is missing, the loader's reason is left in the last error.
  auto lock = KeptProc<LockWorkStationFn>(library, "LockWorkStation");
  return lock ? lock() : FALSE;
}

BOOLEAN PowerCapabilitiesFrom(const char* library, SYSTEM_POWER_CAPABILITIES* capabilities) {
  auto get = KeptProc<GetPwrCapabilitiesFn>(library, "GetPwrCapabilities");
  return get ? get(capabilities) : FALSE;
}

DWORD InitiateShutdownFrom(const char* library, LPWSTR machine, LPWSTR message, DWORD gracePeriod, DWORD flags,
                           DWORD reason) {
  auto initiate = KeptProc<InitiateShutdownFn>(library, "InitiateShutdownW");
  if (!initiate) return ::GetLastError();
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
