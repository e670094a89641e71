// sombrel_first_click click [SKIN] | floor WIDTH HEIGHT
// One sample of the benchmark's first-click case, in a process of its own,
// shaped as the bar's process is when the user first clicks after logging
// on: a single-threaded apartment, the plug-in loaded from beside this
// program (the loading is not timed), nothing of it used yet.
//   click  makes the button through the library's class factory, hands it a
//          host and its settings (all six actions, the skin SKIN or the
//          built-in one) and clicks it once (IQelButton::OnClick);
//   floor  opens an empty dialog of the panel's template, WIDTH x HEIGHT,
//          from the same library, once.
// The exit code is the time from the click until the dialog's modal loop
// went idle, in units of 100 ns; 0 when the sample failed.
#include <windows.h>
#include <objbase.h>

#include <cstdlib>
#include <cstring>

#include "bench_host.h"
#include "idle_owner.h"
#include "power/shutdown_action.h"
#include "qel/qel_button.h"
#include "res/resource.h"
#include "ticks.h"

namespace {

HMODULE LoadPlugin() {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  char* slash = std::strrchr(path, '\\');
  if (!slash || static_cast<size_t>(slash + 1 - path) + sizeof("sombrel.dll") > sizeof(path)) return nullptr;
  std::strcpy(slash + 1, "sombrel.dll");
  return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

qel::IQelButton* MakeButton(HMODULE plugin) {
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(::GetProcAddress(plugin, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  if (!get || FAILED(get(qel::CLSID_ShutdownButton, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    return nullptr;
  }
  void* button = nullptr;
  const HRESULT made = factory->CreateInstance(nullptr, qel::IID_IQelButton, &button);
  factory->Release();
  return SUCCEEDED(made) ? static_cast<qel::IQelButton*>(button) : nullptr;
}

long long Sample(int argc, char** argv) {
  HMODULE plugin = LoadPlugin();
  if (!plugin || argc < 2) return 0;
  bench::IdleOwner owner;
  if (std::strcmp(argv[1], "click") == 0) {
    bench::BenchHost host(owner.window());
    qel::IQelButton* button = MakeButton(plugin);
    if (!button) return 0;
    long long ticks = 0;
    if (bench::SetUpButton(button, &host, sombrel::kActionFlags, argc > 2 ? argv[2] : nullptr)) {
      owner.Arm();
      const long long start = bench::Ticks();
      button->OnClick(0, 0);
      ticks = owner.idleAt() ? owner.idleAt() - start : 0;
    }
    button->SetHost(nullptr);
    button->Release();
    return ticks;
  }
  if (std::strcmp(argv[1], "floor") == 0 && argc > 3) {
    const std::vector<DWORD> empty = bench::EmptyCopyOfTemplate(plugin, IDD_PANEL);
    const SIZE size{std::atoi(argv[2]), std::atoi(argv[3])};
    if (empty.empty() || size.cx <= 0 || size.cy <= 0) return 0;
    return bench::OpenEmptyDialog(owner, plugin, empty, size);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const long long ticks = Sample(argc, argv);
  if (SUCCEEDED(com)) ::CoUninitialize();
  const double units = static_cast<double>(ticks) * 1e7 / bench::TicksPerSecond();
  return units >= 1 && units < 2e9 ? static_cast<int>(units) : 0;
}
