#pragma once
#include <windows.h>

#include "power/action_choice.h"

namespace sombrel {

// Enables SeShutdownPrivilege in the process token; failures are silent.
void EnableShutdownPrivilege();

// Carries out exactly one ShutdownAction through CurrentPowerCalls(), in the
// form the choice asks for: Shift held makes Turn Off a full shutdown where
// Windows starts fast, and Restart a restart to the startup options. Any
// other value only enables the privilege. ERROR_SUCCESS when the system took
// the request (or there was nothing to do), else the system's error, for the
// caller to show (ShowActionFailure). An action that the administrator's
// policy (ReadActionPolicy, read now) does not allow is not carried out:
// ERROR_ACCESS_DISABLED_BY_POLICY.
DWORD ExecuteAction(const ActionChoice& choice);

// The plain action, as chosen without Shift (a choice that carries no keys,
// such as one carried out later).
inline DWORD ExecuteAction(DWORD action) { return ExecuteAction(ActionChoice{action, false}); }

}  // namespace sombrel
