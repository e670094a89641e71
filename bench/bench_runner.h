// A tiny timing loop over QueryPerformanceCounter: a case runs in batches
// that grow until one lasts long enough to time, and that batch is reported.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "alloc_counter.h"

namespace bench {

struct Options {
  const char* filter = nullptr;  // substring of the case names to run
  double minSeconds = 0.25;      // shortest batch that counts
};

const Options& CurrentOptions();
void SetOptions(const Options& options);
long long Ticks();
double TicksPerSecond();
bool Selected(const char* name);
void Report(const char* name, long long iterations, double seconds, long long allocations);
// A case whose setup failed: measuring it would time a no-op.
void Fail(const char* name, const char* why);
bool AnyFailed();

// Keeps results alive so the compiler cannot drop the work.
extern volatile long long g_sink;

template <class Op>
void Run(const char* name, Op&& op) {
  if (!Selected(name)) return;
  op();  // warm-up: caches, first-use initialisation
  const double minSeconds = CurrentOptions().minSeconds;
  long long n = 1;
  for (;;) {
    const long long allocationsBefore = AllocationCount();
    const long long start = Ticks();
    for (long long i = 0; i < n; ++i) op();
    const double seconds = static_cast<double>(Ticks() - start) / TicksPerSecond();
    const long long allocations = AllocationCount() - allocationsBefore;
    if (seconds >= minSeconds || n >= (1LL << 40)) {
      Report(name, n, seconds, allocations);
      return;
    }
    // Aim a little past the target from what this batch took.
    double next = seconds > 0 ? static_cast<double>(n) * minSeconds * 1.4 / seconds : n * 100.0;
    if (next < 2.0 * n) next = 2.0 * n;
    if (next > 100.0 * n) next = 100.0 * n;
    n = static_cast<long long>(next);
  }
}

}  // namespace bench
