#pragma once
#include <windows.h>

#include "power/action_choice.h"
#include "power/shutdown_action.h"

namespace sombrel {

// Lets the user choose among several offered actions in the shutdown panel,
// skinned by skinPath (relative to the skins folder; empty: built-in).
// True with *chosen set when an action was chosen (with whether Shift was
// held as it was), false when cancelled.
// available: the actions this machine can do (AvailableActions, asked by the
// caller for this opening); the panel leaves the others out.
// permitted: the actions the administrator's policy allows; the panel leaves
// the others out and their letters choose nothing.
// later: set to the wall-clock time (LaterClock) at which to carry the
// chosen action out when the user chose it from a button's menu of delays,
// else to 0: carry it out now.
bool RunPanel(HWND owner, HMODULE resourceModule, DWORD actions, const char* skinPath, ActionChoice* chosen,
              DWORD available = kActionFlags, DWORD permitted = kActionFlags, ULONGLONG* later = nullptr);

}  // namespace sombrel
