#include "power/action_choice.h"

#include "power_calls.h"

namespace sombrel {

bool KeyHeld(int virtualKey, KeyStateOf source) {
  const PowerCalls& calls = CurrentPowerCalls();
  auto state = source == KeyStateOf::kThisMessage ? calls.getKeyState : calls.getAsyncKeyState;
  // The high bit is "down"; GetAsyncKeyState's low bit (pressed since the
  // last call) says nothing about now.
  return state && (state(virtualKey) & 0x8000) != 0;
}

}  // namespace sombrel
