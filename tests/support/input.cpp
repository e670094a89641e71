/*
 * Feeds cursor, button and key input through the system, so it reaches a window of this thread
 * only as queued messages. A test injects first and then lets PumpUntil dispatch until its
 * condition holds.
 */
#include "support/input.h"

#include <vector>

namespace testing_support {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  MSG msg;
  for (;;) {
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    // Tested after the queue is drained and before the clock, so a timeout of 0 still pumps once.
    if (done()) return true;
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(5);
  }
}

void MoveCursor(POINT screenPoint) { ::SetCursorPos(screenPoint.x, screenPoint.y); }

bool ParkCursor() {
  ::SetCursorPos(0, 0);
  POINT at{-1, -1};
  return ::GetCursorPos(&at) && at.x == 0 && at.y == 0;
}

void LeftButton(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &input, sizeof(input));
}

void TypeChord(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD vk : keys) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    if (vk == VK_LWIN || vk == VK_RWIN) in.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    inputs.push_back(in);
  }
  for (size_t i = keys.size(); i-- > 0;) {
    INPUT in = inputs[i];
    // OR keeps the extended flag of a Windows key. Shift, Tab becomes Shift down, Tab down, Tab
    // up, Shift up.
    in.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

POINT CentreOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int GdiHeadroom() {
  std::vector<HRGN> regions;
  regions.reserve(70000);
  // The bound ends the loop on a system where creation does not fail; the answer is then 200000.
  while (regions.size() < 200000) {
    HRGN region = ::CreateRectRgn(0, 0, 1, 1);
    if (!region) break;
    regions.push_back(region);
  }
  for (HRGN region : regions) ::DeleteObject(region);
  return static_cast<int>(regions.size());
}

}  // namespace testing_support
