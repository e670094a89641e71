// The texts a countdown shows: the time left and the sentences with the
// action's label in them.
#pragma once
#include <windows.h>

#include <cstddef>

namespace sombrel {

// The time left as a clock shows it, in whole seconds rounded up (so a
// countdown starts at its full length and ends at 0:00): "14:59" below an
// hour, "1:02:30" from an hour on.
void FormatTimeLeft(ULONGLONG milliseconds, char* text, size_t size);

// The countdown's name, which its caption shows and screen readers say
// ("Sombrel: Turn Off in 14 minutes"): the minutes left rounded up, "less
// than a minute" in the last one.
void CountdownName(HMODULE strings, const char* label, ULONGLONG milliseconds, char* text, size_t size);

}  // namespace sombrel
