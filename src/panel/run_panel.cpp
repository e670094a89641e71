#include "panel/run_panel.h"

namespace sombrel {

// The skinned panel is not built yet: until it is, choosing among several
// actions chooses nothing, which is what a cancelled panel does.
bool RunPanel(HWND, HMODULE, DWORD, const char*, DWORD*) { return false; }

}  // namespace sombrel
