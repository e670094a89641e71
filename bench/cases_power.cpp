// Every click and every settings opening asks what the machine can do
// (GetPwrCapabilities in powrprof.dll, which is bound at run time). The
// floor: the same question through a function bound once, aside.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "power/action_availability.h"
#include "power/power_calls.h"
#include "power/shutdown_action.h"
#include "ui/system_library.h"

namespace bench {

void RunPowerCases() {
  const char* name = "power/AvailableActions";
  if (!Selected(name)) return;
  sombrel::SetPowerCalls(nullptr);
  sombrel::UniqueModule powrprof = sombrel::LoadSystemLibrary("powrprof.dll");
  using Fn = BOOLEAN(WINAPI*)(SYSTEM_POWER_CAPABILITIES*);
  auto get = powrprof ? reinterpret_cast<Fn>(reinterpret_cast<void*>(
                            ::GetProcAddress(powrprof.get(), "GetPwrCapabilities")))
                      : nullptr;
  SYSTEM_POWER_CAPABILITIES probe{};
  if (!get || !get(&probe)) {
    Fail(name, "GetPwrCapabilities is missing or cannot answer");
    return;
  }
  Compare({name, "GetPwrCapabilities bound once", 2.5}, Timed([] { g_sink += sombrel::AvailableActions(); }),
          Timed([get] {
            SYSTEM_POWER_CAPABILITIES capabilities{};
            g_sink += get(&capabilities);
          }));
  sombrel::SetPowerCalls(nullptr);
}

}  // namespace bench
