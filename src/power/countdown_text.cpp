#include "countdown_text.h"

#include "res/resource.h"
#include "ui/resource_string.h"
#include "ui/text.h"

namespace sombrel {

void FormatTimeLeft(ULONGLONG milliseconds, char* text, size_t size) {
  if (!text || size == 0) return;
  const ULONGLONG seconds = (milliseconds + 999) / 1000;
  // USER's formatter, as everywhere in the library (the C runtime's would
  // bring its whole printf engine in), into a buffer that holds any value;
  // a countdown never reaches 2^32 hours.
  const ULONGLONG hourCount = seconds / 3600;
  const unsigned hours = hourCount > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(hourCount);
  const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
  const unsigned rest = static_cast<unsigned>(seconds % 60);
  char shown[32];
  if (hours) {
    ::wsprintfA(shown, "%u:%02u:%02u", hours, minutes, rest);
  } else {
    ::wsprintfA(shown, "%u:%02u", minutes, rest);
  }
  CopyText(text, size, shown);
}

void CountdownName(HMODULE strings, const char* label, ULONGLONG milliseconds, char* text, size_t size) {
  CResourceString pattern;
  char minutes[24] = "";
  UINT id = IDS_COUNTDOWN_NAME_LAST;
  if (milliseconds >= 60 * 1000) {
    const ULONGLONG count = (milliseconds + 60 * 1000 - 1) / (60 * 1000);
    id = count == 1 ? IDS_COUNTDOWN_NAME_MINUTE : IDS_COUNTDOWN_NAME_MINUTES;
    ::wsprintfA(minutes, "%u", count > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(count));
  }
  FillIn(pattern.LoadText(strings, id), label, minutes, text, size);
}

}  // namespace sombrel
