#pragma once
#include <windows.h>

namespace sombrel {

// Enables SeShutdownPrivilege in the process token; failures are silent.
void EnableShutdownPrivilege();

// Carries out exactly one ShutdownAction through CurrentPowerCalls(); any
// other value only enables the privilege. ERROR_SUCCESS when the system took
// the request (or there was nothing to do), else the system's error, for the
// caller to show (ShowActionFailure).
DWORD ExecuteAction(DWORD action);

}  // namespace sombrel
