// The text of a panel button's tip.
#pragma once
#include <windows.h>

#include <cstddef>

#include "power/shutdown_action.h"

namespace sombrel {

// Room for a tip with every line added to it.
constexpr size_t kPanelTipSize = 1024;

// The action's tip from stringModule, its title naming letter (the key that
// chooses it on this panel), and then one line for each other way the
// button's action can be had (what Shift does to it). A line that would not
// fit whole is left out, never cut. Empty when stringModule has no tip.
void BuildPanelTip(HMODULE stringModule, const ActionRow& row, char letter, char* tip, size_t size);

// Adds line on a line of its own at the end of tip, when tip has text and
// the whole line fits in size; otherwise tip stays as it was.
void AppendTipLine(char* tip, size_t size, const char* line);

}  // namespace sombrel
