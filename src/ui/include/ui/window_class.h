#pragma once
#include <windows.h>

namespace sombrel {

// Registers a window class once per instance (after GetClassInfoA says it is
// missing) and records it, so the library can unregister what it registered
// when it unloads: Windows does not do that for a DLL, and a later load would
// meet a class whose procedure points into the unloaded image.
bool RegisterWindowClassOnce(const WNDCLASSA& wc);

// Unregisters every class recorded by RegisterWindowClassOnce.
void UnregisterWindowClasses();

}  // namespace sombrel
