#include "dpi/dpi_aware_process.h"

#include <windows.h>

namespace dpi_test {
namespace {

// The awareness of a process is settled by its first window.
const bool kAware = [] {
  HMODULE user = ::GetModuleHandleA("user32.dll");
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  using SetAwareFn = BOOL(WINAPI*)();
  auto setContext =
      reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_SYSTEM_AWARE
  if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)))) return true;
  // Refused by a process that is aware already (Wine's are); the plain call
  // then answers that it is.
  auto setAware = reinterpret_cast<SetAwareFn>(reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDPIAware")));
  return setAware && setAware() != FALSE;
}();

}  // namespace

bool ProcessMadeDpiAware() { return kAware; }

}  // namespace dpi_test
