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

// pattern with "%1" replaced by first and "%2" by second ("%%" is one
// percent sign); anything else is copied as it is. The patterns come from
// string tables that a language module may supply, so no printf format is
// ever taken from them. Always terminated, cut to size.
void FillIn(const char* pattern, const char* first, const char* second, char* text, size_t size);

// The countdown's name, which its caption shows and screen readers say
// ("Sombrel: Turn Off in 14 minutes"): the minutes left rounded up, "less
// than a minute" in the last one.
void CountdownName(HMODULE strings, const char* label, ULONGLONG milliseconds, char* text, size_t size);

}  // namespace sombrel
