// The user's roaming application-data folder, asked of the shell once per
// process: the shell reads it from the registry on every call, which costs
// about half a millisecond under Wine, and a user's folder does not move
// while the bar runs (redirected folders take effect at the next logon).
#pragma once
#include <windows.h>

namespace sombrel {

// The folder without a trailing separator; false (and "") when the shell
// has none, in which case the next call asks again.
bool UserAppDataFolder(char (&folder)[MAX_PATH]);

}  // namespace sombrel
