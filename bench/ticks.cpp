/*
 * Reads the Windows performance counter and its frequency, which turns tick differences into
 * seconds.
 */
#include "ticks.h"

#include <windows.h>

namespace bench {

long long Ticks() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double TicksPerSecond() {
  LARGE_INTEGER f;
  ::QueryPerformanceFrequency(&f);
  return static_cast<double>(f.QuadPart);
}

}  // namespace bench
