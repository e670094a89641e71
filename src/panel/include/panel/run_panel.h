#pragma once
#include <windows.h>

namespace sombrel {

// Lets the user choose among several offered actions in the shutdown panel,
// skinned by skinPath (relative to the skins folder; empty: built-in).
// True with *chosen set when an action was chosen, false when cancelled.
bool RunPanel(HWND owner, HMODULE resourceModule, DWORD actions, const char* skinPath, DWORD* chosen);

}  // namespace sombrel
