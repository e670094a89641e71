// What an administrator decides for everyone on the machine, through Group
// Policy or an MDM that writes the same values: which actions may happen,
// whether every action is asked about first, and which hot key is bound.
// The values live under Software\Policies\Sombrel, in HKLM (for the machine)
// and in HKCU (for the user); a value under HKLM wins over the same value
// under HKCU. The user's own settings are never changed by them: with the
// policy gone, the user's choices hold again.
#pragma once
#include <windows.h>

#include "power/shutdown_action.h"

namespace sombrel {

struct ActionPolicy {
  // The action flags that may be carried out; all six when no policy says.
  DWORD allowed = kActionFlags;
  // Every action, a single one and one chosen in the panel, only after the
  // question's Yes.
  bool alwaysConfirm = false;
  // The hot key is hotKey (0: none) whatever the user chose.
  bool fixesHotKey = false;
  WORD hotKey = 0;

  // False only for a value holding an action that is not allowed; a value
  // that is no action (Cancel, 0) carries nothing out and passes.
  bool Allows(DWORD action) const { return (action & kActionFlags & ~allowed) == 0; }
  // Whether anything here differs from what a machine without policies has.
  bool ManagesAnything() const { return allowed != kActionFlags || alwaysConfirm || fixesHotKey; }
  // The hot key to bind for a user who chose userHotKey.
  WORD HotKeyFor(WORD userHotKey) const { return fixesHotKey ? hotKey : userHotKey; }
};

// The value names, as the administrative templates write them.
inline constexpr char kPolicyAllowedActions[] = "AllowedActions";
inline constexpr char kPolicyAlwaysConfirm[] = "AlwaysConfirm";
inline constexpr char kPolicyHotKey[] = "HotKey";
inline constexpr char kPolicyKey[] = "Software\\Policies\\Sombrel";

// Read from the registry now, every time: a policy refresh may have changed
// the values since the last question, and nothing is kept between them.
// Values of another type or out of range count as absent.
ActionPolicy ReadActionPolicy();

// The policy of one key's values: what lm (may be null) gives, and for each
// value it lacks, what cu (may be null) gives.
ActionPolicy ActionPolicyFrom(HKEY lm, HKEY cu);

// The subkey of HKLM and HKCU that ReadActionPolicy reads: kPolicyKey unless
// a test named another (nullptr names kPolicyKey again), so that tests
// write values of their own without touching what other tests read.
const char* PolicyKey();
void SetPolicyKey(const char* subkey);

}  // namespace sombrel
