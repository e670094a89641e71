#pragma once
#include <windows.h>

namespace sombrel {

// Registers a window class once per instance (after GetClassInfoA says it is
// missing) and records it, so the library can unregister what it registered
// when it unloads: Windows does not do that for a DLL, and a later load would
// meet a class whose procedure points into the unloaded image.
bool RegisterWindowClassOnce(const WNDCLASSA& wc);

// Whether RegisterWindowClassOnce registered that class for that instance
// and it is still registered: a question with no call to the system, for
// classes whose registration costs work of its own (a cursor to load).
bool IsWindowClassRecorded(HINSTANCE instance, const char* name);

// Unregisters the recorded classes of one instance that no window uses any
// more, and forgets them: for a resource module no longer needed. Whoever
// needs one of them again registers it again.
void UnregisterWindowClassesOf(HINSTANCE instance);

// Unregisters every class recorded by RegisterWindowClassOnce.
void UnregisterWindowClasses();

// How many classes are recorded now.
int RecordedWindowClasses();

}  // namespace sombrel
