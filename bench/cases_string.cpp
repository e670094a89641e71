// Tooltip records, tool texts and markup values pass CCountedString by
// value: a copy or an assignment of a shared text only moves a count.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "ui/counted_string.h"

namespace bench {

void RunStringCases() {
  char text[101];
  for (int i = 0; i < 100; ++i) text[i] = static_cast<char>('a' + i % 26);
  text[100] = '\0';

  const sombrel::CCountedString source(text);
  const sombrel::CCountedString other(text);
  {
    const char* name = "string/CCountedString/copy-100";
    const sombrel::CCountedString probe(source);
    if (source.length() != 100 || probe.c_str() != source.c_str()) {
      Fail(name, "a copy did not share the buffer");
    } else {
      Run(name, [&] {
        sombrel::CCountedString copy(source);
        g_sink += copy.length();
      });
    }
  }
  {
    const char* name = "string/CCountedString/assign-100";
    sombrel::CCountedString target(other);
    target = source;
    if (target.c_str() != source.c_str()) {
      Fail(name, "an assignment did not share the buffer");
    } else {
      // Alternating sources, so every call really lets one buffer go and
      // takes the other (assigning the same buffer returns at once).
      bool flip = false;
      Run(name, [&] {
        target = flip ? source : other;
        flip = !flip;
        g_sink += target.length();
      });
    }
  }
  // For contrast: a new text needs its buffer, one allocation per call.
  Run("string/CCountedString/from-text-100", [&] {
    sombrel::CCountedString fresh(text);
    g_sink += fresh.length();
  });
}

}  // namespace bench
