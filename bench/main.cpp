// sombrel_bench [FILTER] [--rounds=N] [--sample-ms=N] [--markdown]
// Runs the cases whose names contain FILTER (all by default), each against
// its floor, and prints one row per case (see bench_runner.h). Exits with 1
// when a case could not be set up; missed goals are marked in the table.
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
  // Out of every dialog's way: a button under the cursor would turn hot.
  ::SetCursorPos(0, 0);

  bench::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      const int n = std::atoi(argv[i] + 9);
      if (n > 0) options.rounds = n;
    } else if (std::strncmp(argv[i], "--sample-ms=", 12) == 0) {
      const int ms = std::atoi(argv[i] + 12);
      if (ms > 0) options.sampleSeconds = ms / 1000.0;
    } else if (std::strcmp(argv[i], "--markdown") == 0) {
      options.markdown = true;
    } else {
      options.filter = argv[i];
    }
  }
  bench::SetOptions(options);

  bench::PrintHeader();
  bench::RunButtonCases();
  bench::RunImagingCases();
  bench::RunPanelCases();
  bench::RunHugeCases();
  bench::RunSettingsCases();
  bench::RunConfirmationCases();
  bench::RunTooltipCases();
  bench::RunFirstTipCases();
  bench::RunStringCases();
  bench::RunPowerCases();
  bench::PrintSummary();
  if (SUCCEEDED(com)) ::CoUninitialize();
  return bench::AnyFailed() ? 1 : 0;
}
