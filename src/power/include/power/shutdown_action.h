#pragma once
#include <windows.h>

namespace sombrel {

// The button's actions and options share one 32-bit set: the saved stream,
// the panel and the settings dialog all pass it around whole.
enum ShutdownAction : DWORD {
  kLogOff = 0x01,
  kTurnOff = 0x02,
  kRestart = 0x04,
  kStandBy = 0x08,
  kHibernate = 0x10,
  kAskConfirmation = 0x20,
  kCancel = 0x40,
  kSwitchUser = 0x80,
};

// What the user can choose; AskConfirmation and Cancel are not actions.
constexpr DWORD kActionFlags = kLogOff | kTurnOff | kRestart | kStandBy | kHibernate | kSwitchUser;
static_assert(kActionFlags == 0x9F, "the six actions");

}  // namespace sombrel
