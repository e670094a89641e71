// Every case is measured against its floor: the cheapest way the system
// offers to show the same thing. Ours and the floor run alternately in the
// same process over several rounds (ours first in one round, the floor first
// in the next), so a slower moment of the machine weighs on both; the table
// gives each side's median and min-max per call, the ratio of each round's
// pair (median, min-max) against the case's goal, and our allocations and
// picture decodes per call.
#pragma once
#include <windows.h>

#include <functional>

#include "ticks.h"

namespace bench {

struct Options {
  const char* filter = nullptr;  // substring of the case names to run
  int rounds = 15;               // samples per side
  double sampleSeconds = 0.02;   // shortest timed batch of one sample
  bool markdown = false;         // the table as Markdown, for docs/benchmarks.md
};

const Options& CurrentOptions();
void SetOptions(const Options& options);
bool Selected(const char* name);

// One side of a case: makes n calls and returns the ticks that count. A user
// path times only what the user waits for (a dialog's opening, not its
// closing), so it measures itself.
using Side = std::function<long long(long long n)>;

template <class Op>
Side Timed(Op op) {
  return [op](long long n) mutable {
    const long long start = Ticks();
    for (long long i = 0; i < n; ++i) op();
    return Ticks() - start;
  };
}
// op() returns the ticks of its own call that count.
template <class Op>
Side SelfTimed(Op op) {
  return [op](long long n) mutable {
    long long sum = 0;
    for (long long i = 0; i < n; ++i) sum += op();
    return sum;
  };
}

struct Case {
  const char* name;
  const char* floor;     // what the floor is, in a few words
  double goal = 0;       // largest ratio allowed; 0: none
  int rounds = 0;        // 0: the options' rounds
  bool singleCalls = false;  // one call per sample (slow user paths)
  // Ours counts the allocations and decodes of the part it times itself,
  // into g_ownAllocations and g_ownDecodes (a sample that sets up more than
  // it times).
  bool ownCounts = false;
};

extern long long g_ownAllocations;
extern long long g_ownDecodes;

void Compare(const Case& c, const Side& ours, const Side& floor);
// A case whose setup failed: measuring it would time a no-op.
void Fail(const char* name, const char* why);
bool AnyFailed();
void PrintHeader();
// The goals met and missed.
void PrintSummary();

// Keeps results alive so the compiler cannot drop the work.
extern volatile long long g_sink;

}  // namespace bench
