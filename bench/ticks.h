// The benchmark's clock: the performance counter, which every process on the
// machine reads alike, so a child process can report its own timings.
#pragma once

namespace bench {

long long Ticks();
double TicksPerSecond();

}  // namespace bench
