#include "bench_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "alloc_counter.h"
#include "imaging/wic_decoder.h"

namespace bench {
namespace {

Options g_options;
bool g_failed = false;
int g_goals = 0;
int g_missed = 0;

struct Spread {
  double median = 0, low = 0, high = 0;
};

// Takes the values by copy because it sorts them. An empty list gives zeros, and an even count
// averages the middle pair: 9, 1, 4, 2 gives median 3, low 1, high 9.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.low = values.front();
  s.high = values.back();
  return s;
}

// Per call, in a unit that suits the size.
void FormatTime(char* out, size_t size, const Spread& s) {
  // The median alone picks the unit, and low and high are scaled with it: a median of 1500 ns with
  // a low of 900 prints as 1.5 us and 0.9.
  const char* unit = "ns";
  double scale = 1;
  if (s.median >= 1e9) {
    unit = "s";
    scale = 1e-9;
  } else if (s.median >= 1e6) {
    unit = "ms";
    scale = 1e-6;
  } else if (s.median >= 1e3) {
    unit = "us";
    scale = 1e-3;
  }
  std::snprintf(out, size, "%.3g %s (%.3g-%.3g)", s.median * scale, unit, s.low * scale, s.high * scale);
}

double SecondsOf(long long ticks) { return static_cast<double>(ticks) / TicksPerSecond(); }

// Calls per sample: enough for the sample to last sampleSeconds.
long long BatchFor(const Side& side, bool single) {
  if (single) return 1;
  // One timed call gives the estimate: with samples of 0.02 s, a call of 50 us gets 400 calls. A
  // call too short for the clock to register gets 1000.
  const double one = SecondsOf(side(1));
  if (one <= 0) return 1000;
  const double wanted = g_options.sampleSeconds / one;
  return std::max(1LL, std::min(10000000LL, static_cast<long long>(wanted + 0.5)));
}

}  // namespace

volatile long long g_sink = 0;
long long g_ownAllocations = 0;
long long g_ownDecodes = 0;

const Options& CurrentOptions() { return g_options; }
void SetOptions(const Options& options) { g_options = options; }

bool Selected(const char* name) { return !g_options.filter || std::strstr(name, g_options.filter) != nullptr; }

void PrintHeader() {
  if (g_options.markdown) {
    std::printf("| Case | Ours | Floor | Ratio | Goal | Allocs/call | Decodes/call |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
  } else {
    std::printf("%-34s %-28s %-28s %-22s %-10s %7s %7s\n", "case", "ours median (min-max)",
                "floor median (min-max)", "ratio median (min-max)", "goal", "allocs", "decodes");
  }
  std::fflush(stdout);
}

void Compare(const Case& c, const Side& ours, const Side& floor) {
  if (!Selected(c.name)) return;
  // Warm-up: caches, first-use initialisation, the first decode of a file.
  ours(1);
  floor(1);
  const long long oursBatch = BatchFor(ours, c.singleCalls);
  const long long floorBatch = BatchFor(floor, c.singleCalls);
  const int rounds = c.rounds > 0 ? c.rounds : g_options.rounds;

  std::vector<double> oursNs, floorNs, ratios;
  long long allocations = 0, decodes = 0, calls = 0;
  // A user path that did not happen (a dialog that never went idle, a
  // process lost on a loaded machine) times itself as 0: such a round is run
  // again, and counted as lost after three tries rather than as no time.
  int lostRounds = 0;
  for (int round = 0, tries = 0; round < rounds; ++round) {
    double o = 0, f = 0;
    auto runOurs = [&] {
      const long long allocationsBefore = c.ownCounts ? g_ownAllocations : AllocationCount();
      const long long decodesBefore = c.ownCounts ? g_ownDecodes : sombrel::DecodedImageCount();
      o = SecondsOf(ours(oursBatch)) * 1e9 / static_cast<double>(oursBatch);
      allocations += (c.ownCounts ? g_ownAllocations : AllocationCount()) - allocationsBefore;
      decodes += (c.ownCounts ? g_ownDecodes : sombrel::DecodedImageCount()) - decodesBefore;
      calls += oursBatch;
    };
    auto runFloor = [&] { f = SecondsOf(floor(floorBatch)) * 1e9 / static_cast<double>(floorBatch); };
    if (round % 2 == 0) {
      runOurs();
      runFloor();
    } else {
      runFloor();
      runOurs();
    }
    if (c.singleCalls && (o <= 0 || f <= 0)) {
      if (++tries < 3) {
        --round;
      } else {
        ++lostRounds;
        tries = 0;
      }
      continue;
    }
    tries = 0;
    oursNs.push_back(o);
    floorNs.push_back(f);
    ratios.push_back(f > 0 ? o / f : 0);
  }

  const Spread o = SpreadOf(oursNs), f = SpreadOf(floorNs), r = SpreadOf(ratios);
  char oursText[64], floorText[64], ratioText[64], goalText[32] = "-";
  FormatTime(oursText, sizeof(oursText), o);
  FormatTime(floorText, sizeof(floorText), f);
  std::snprintf(ratioText, sizeof(ratioText), "%.2fx (%.2f-%.2f)", r.median, r.low, r.high);
  if (c.goal > 0) {
    const bool met = r.median <= c.goal;
    ++g_goals;
    if (!met) ++g_missed;
    std::snprintf(goalText, sizeof(goalText), "<=%.3gx %s", c.goal, met ? "ok" : "MISSED");
  }
  const double perCallAllocations = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0;
  const double perCallDecodes = calls ? static_cast<double>(decodes) / static_cast<double>(calls) : 0;
  if (g_options.markdown) {
    std::printf("| `%s` | %s | %s: %s | %s | %s | %.1f | %.1f |\n", c.name, oursText, c.floor, floorText, ratioText,
                goalText, perCallAllocations, perCallDecodes);
  } else {
    std::printf("%-34s %-28s %-28s %-22s %-10s %7.1f %7.1f\n", c.name, oursText, floorText, ratioText, goalText,
                perCallAllocations, perCallDecodes);
    std::printf("  floor: %s\n", c.floor);
  }
  std::fflush(stdout);
  if (lostRounds > 0) {
    char why[96];
    std::snprintf(why, sizeof(why), "%d of %d rounds did not happen in three tries; the figures above miss them",
                  lostRounds, rounds);
    Fail(c.name, why);
  }
}

void Fail(const char* name, const char* why) {
  if (!Selected(name)) return;
  std::printf("%-34s FAILED: %s\n", name, why);
  std::fflush(stdout);
  g_failed = true;
}

bool AnyFailed() { return g_failed; }

void PrintSummary() {
  std::printf("\n%d of %d goals met%s\n", g_goals - g_missed, g_goals, g_missed ? "" : ".");
  std::fflush(stdout);
}

}  // namespace bench
