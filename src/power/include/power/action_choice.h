// An action as the user chose it. Shift held at that moment asks Turn Off
// for a full shutdown and Restart for the startup options, as Windows' own
// power menu does; so it travels with the choice from where it was made
// down to ExecuteAction.
#pragma once
#include <windows.h>

namespace sombrel {

struct ActionChoice {
  DWORD action = 0;
  bool shiftHeld = false;
};

// Where a key's state is read, by where the choice was made.
enum class KeyStateOf {
  // The plug-in's own window, which has the keyboard: the state that came
  // with the message being handled, so a Shift let go a moment before the
  // message is handled still counts.
  kThisMessage,
  // A call from the host: the keyboard's own state now. The host's thread
  // may never have seen a key (a hot key, a bar that does not take the
  // focus), so its message state cannot tell.
  kKeyboard,
};

// Whether the key is down, through the power seam's key-state calls.
bool KeyHeld(int virtualKey, KeyStateOf source);
inline bool ShiftHeld(KeyStateOf source) { return KeyHeld(VK_SHIFT, source); }

}  // namespace sombrel
