#include "power/countdown_text.h"

#include <cstdio>

#include "res/resource.h"
#include "ui/resource_string.h"

namespace sombrel {

void FormatTimeLeft(ULONGLONG milliseconds, char* text, size_t size) {
  if (!text || size == 0) return;
  const ULONGLONG seconds = (milliseconds + 999) / 1000;
  const unsigned long long hours = seconds / 3600;
  const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
  const unsigned rest = static_cast<unsigned>(seconds % 60);
  if (hours) {
    std::snprintf(text, size, "%llu:%02u:%02u", hours, minutes, rest);
  } else {
    std::snprintf(text, size, "%u:%02u", minutes, rest);
  }
}

void FillIn(const char* pattern, const char* first, const char* second, char* text, size_t size) {
  if (!text || size == 0) return;
  size_t used = 0;
  auto put = [&](const char* part) {
    for (; part && *part && used + 1 < size; ++part) text[used++] = *part;
  };
  for (const char* p = pattern ? pattern : ""; *p && used + 1 < size; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2' || p[1] == '%')) {
      const char percent[] = "%";
      put(p[1] == '1' ? first : p[1] == '2' ? second : percent);
      ++p;
      continue;
    }
    text[used++] = *p;
  }
  text[used] = '\0';
}

void CountdownName(HMODULE strings, const char* label, ULONGLONG milliseconds, char* text, size_t size) {
  CResourceString pattern;
  char minutes[24] = "";
  UINT id = IDS_COUNTDOWN_NAME_LAST;
  if (milliseconds >= 60 * 1000) {
    const ULONGLONG count = (milliseconds + 60 * 1000 - 1) / (60 * 1000);
    id = count == 1 ? IDS_COUNTDOWN_NAME_MINUTE : IDS_COUNTDOWN_NAME_MINUTES;
    std::snprintf(minutes, sizeof(minutes), "%llu", static_cast<unsigned long long>(count));
  }
  FillIn(pattern.LoadText(strings, id), label, minutes, text, size);
}

}  // namespace sombrel
