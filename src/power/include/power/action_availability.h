// Which actions this machine can carry out: stand by needs a sleep state,
// hibernate needs S4 and its file; the rest need nothing.
#pragma once
#include <windows.h>

namespace sombrel {

// The action flags that capabilities allow.
DWORD ActionsAllowedBy(const SYSTEM_POWER_CAPABILITIES& capabilities);

// True for a machine that sleeps only in modern standby (AoAc, and none of
// S1-S3): it is sent there by turning the displays off, never by a suspend.
bool SleepsByDisplaysOff(const SYSTEM_POWER_CAPABILITIES& capabilities);

// Asks the system now, through CurrentPowerCalls(). Where it cannot answer,
// every action counts as available: nothing is hidden on a guess.
DWORD AvailableActions();

}  // namespace sombrel
