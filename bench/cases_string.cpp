// Tooltip records, tool texts and markup values pass CCountedString by
// value: a copy or an assignment of a shared text only moves a count (the
// floor: one interlocked increment and decrement); a new text needs its own
// buffer (the floor: malloc, memcpy, free).
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "bench_runner.h"
#include "cases.h"
#include "ui/counted_string.h"

namespace bench {
namespace {

volatile LONG g_count = 1;
void CountPair() {
  ::InterlockedIncrement(&g_count);
  ::InterlockedDecrement(&g_count);
}

}  // namespace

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
      Compare({name, "InterlockedIncrement + InterlockedDecrement"}, Timed([&] {
                sombrel::CCountedString copy(source);
                g_sink += copy.length();
              }),
              Timed(CountPair));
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
      Compare({name, "InterlockedIncrement + InterlockedDecrement"}, Timed([&] {
                target = flip ? source : other;
                flip = !flip;
                g_sink += target.length();
              }),
              Timed(CountPair));
    }
  }
  // For contrast: a new text needs its buffer, one allocation per call.
  Compare({"string/CCountedString/from-text-100", "malloc + memcpy + free of 101 bytes"}, Timed([&] {
            sombrel::CCountedString fresh(text);
            g_sink += fresh.length();
          }),
          Timed([&] {
            void* copy = std::malloc(sizeof(text));
            if (copy) std::memcpy(copy, text, sizeof(text));
            g_sink += copy != nullptr;
            std::free(copy);
          }));
}

}  // namespace bench
