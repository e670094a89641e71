// sombrel_bench [FILTER] [--min-ms=N]
// Runs the cases whose names contain FILTER (all by default) and prints one
// line per case: name, iterations timed, nanoseconds and C-heap allocations
// per call. Exits with 1 when a case could not be set up.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_runner.h"
#include "cases.h"
#include "ui/plugin_module.h"

int main(int argc, char** argv) {
  // As in the white-box tests: this executable holds the library's resources.
  sombrel::SetPluginModule(::GetModuleHandleA(nullptr));
  ::InitCommonControls();
  // The host made the button through CoCreateInstance, so its thread is in
  // an apartment whenever the plug-in draws; so is this one.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  bench::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--min-ms=", 9) == 0) {
      const int ms = std::atoi(argv[i] + 9);
      if (ms > 0) options.minSeconds = ms / 1000.0;
    } else {
      options.filter = argv[i];
    }
  }
  bench::SetOptions(options);

  std::printf("%-40s %12s %14s %10s\n", "case", "iterations", "ns/op", "allocs/op");
  bench::RunButtonCases();
  bench::RunImagingCases();
  bench::RunPanelCases();
  bench::RunTooltipCases();
  bench::RunStringCases();
  if (SUCCEEDED(com)) ::CoUninitialize();
  return bench::AnyFailed() ? 1 : 0;
}
