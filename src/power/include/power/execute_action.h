#pragma once
#include <windows.h>

namespace sombrel {

// Enables SeShutdownPrivilege in the process token; failures are silent.
void EnableShutdownPrivilege();

// Carries out exactly one ShutdownAction through CurrentPowerCalls(); any
// other value only enables the privilege. Results are not reported.
void ExecuteAction(DWORD action);

}  // namespace sombrel
