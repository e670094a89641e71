#include "bench_runner.h"

namespace bench {
namespace {

Options g_options;
bool g_failed = false;

}  // namespace

volatile long long g_sink = 0;

const Options& CurrentOptions() { return g_options; }
void SetOptions(const Options& options) { g_options = options; }

long long Ticks() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double TicksPerSecond() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return frequency;
}

bool Selected(const char* name) {
  return !g_options.filter || std::strstr(name, g_options.filter) != nullptr;
}

void Report(const char* name, long long iterations, double seconds, long long allocations) {
  const double ns = seconds * 1e9 / static_cast<double>(iterations);
  const double perOp = static_cast<double>(allocations) / static_cast<double>(iterations);
  std::printf("%-40s %12lld %14.1f %10.2f\n", name, iterations, ns, perOp);
  std::fflush(stdout);
}

void Fail(const char* name, const char* why) {
  if (!Selected(name)) return;
  std::printf("%-40s FAILED: %s\n", name, why);
  std::fflush(stdout);
  g_failed = true;
}

bool AnyFailed() { return g_failed; }

}  // namespace bench
