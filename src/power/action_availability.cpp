#include "power/action_availability.h"

#include <cstddef>

#include "power_calls.h"
#include "power/shutdown_action.h"

namespace sombrel {
namespace {

// The SDK names the third byte after FastSystemS4 AoAc (modern standby);
// MinGW's header still calls those bytes spare2, so it is read by place.
constexpr size_t kAoAcAfterFastS4 = 3;
static_assert(offsetof(SYSTEM_POWER_CAPABILITIES, DiskSpinDown) ==
                  offsetof(SYSTEM_POWER_CAPABILITIES, FastSystemS4) + kAoAcAfterFastS4 + 1,
              "AoAc is the byte before DiskSpinDown");

bool HasModernStandby(const SYSTEM_POWER_CAPABILITIES& capabilities) {
  return reinterpret_cast<const BYTE*>(&capabilities.FastSystemS4)[kAoAcAfterFastS4] != 0;
}

bool Meets(PowerNeed need, const SYSTEM_POWER_CAPABILITIES& capabilities) {
  switch (need) {
    case kNeedsSleep:
      return capabilities.SystemS1 || capabilities.SystemS2 || capabilities.SystemS3 ||
             HasModernStandby(capabilities);
    case kNeedsHibernation:
      return capabilities.SystemS4 && capabilities.HiberFilePresent;
    case kNeedsNothing:
    default:
      return true;
  }
}

}  // namespace

bool SleepsByDisplaysOff(const SYSTEM_POWER_CAPABILITIES& capabilities) {
  return HasModernStandby(capabilities) && !capabilities.SystemS1 && !capabilities.SystemS2 &&
         !capabilities.SystemS3;
}

DWORD ActionsAllowedBy(const SYSTEM_POWER_CAPABILITIES& capabilities) {
  DWORD allowed = 0;
  for (const ActionRow& row : kActionTable) {
    if ((row.flag & kActionFlags) && Meets(row.needs, capabilities)) allowed |= row.flag;
  }
  return allowed;
}

DWORD AvailableActions() {
  const PowerCalls& calls = CurrentPowerCalls();
  // Some systems fill only the fields they know: the rest must read as "no".
  SYSTEM_POWER_CAPABILITIES capabilities{};
  if (!calls.getPwrCapabilities || !calls.getPwrCapabilities(&capabilities)) return kActionFlags;
  return ActionsAllowedBy(capabilities);
}

}  // namespace sombrel
