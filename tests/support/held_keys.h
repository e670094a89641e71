// Keys a white-box test holds down, as the power seam's key-state calls
// report them: in the state that came with the message being handled, on
// the keyboard itself, or both. The real keyboard of the test prefix is
// shared by every test running beside this one, so it is never pressed.
#pragma once
#include <windows.h>

#include <algorithm>
#include <vector>

#include "power/power_calls.h"

namespace testing_support {

inline std::vector<int> g_keysInMessage;
inline std::vector<int> g_keysOnKeyboard;

inline SHORT KeyState(const std::vector<int>& held, int virtualKey) {
  return std::find(held.begin(), held.end(), virtualKey) != held.end() ? static_cast<SHORT>(0x8000) : 0;
}
inline SHORT WINAPI HeldInMessage(int virtualKey) { return KeyState(g_keysInMessage, virtualKey); }
inline SHORT WINAPI HeldOnKeyboard(int virtualKey) { return KeyState(g_keysOnKeyboard, virtualKey); }

// The calls in use, with key states that these lists answer (none held).
inline void PlayKeyboard() {
  g_keysInMessage.clear();
  g_keysOnKeyboard.clear();
  sombrel::PowerCalls calls = sombrel::CurrentPowerCalls();
  calls.getKeyState = &HeldInMessage;
  calls.getAsyncKeyState = &HeldOnKeyboard;
  sombrel::SetPowerCalls(&calls);
}

}  // namespace testing_support
