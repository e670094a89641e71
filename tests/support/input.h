// Real input and message pumping for tests that move the cursor, press the
// mouse and wait for timers.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

namespace testing_support {

// Runs this thread's messages until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// The real cursor and left button, through the system's input.
void MoveCursor(POINT screenPoint);
// Puts the cursor in the screen's top-left corner, where no dialog or panel
// of the tests opens, so that nothing is hot; false when the cursor is not
// there afterwards (a test that relies on it must not go on as if it were).
bool ParkCursor();
void LeftButton(bool down);
// Real keys, through the system's input: pressed in order, released in
// reverse (a chord such as Shift, Tab).
void TypeChord(const std::vector<WORD>& keys);
// Centre of a window, in screen coordinates.
POINT CentreOf(HWND window);

// Regions created until creation fails, all freed again: a leak of n GDI
// objects lowers the count by n. (GetGuiResources answers 0 under Wine.)
int GdiHeadroom();

}  // namespace testing_support
