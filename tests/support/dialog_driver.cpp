/*
 * Runs a test's step from a thread timer while a modal dialog holds the thread, and supplies the
 * helpers a step uses to find dialogs, read their text and answer them. The timer callback carries
 * no pointer to its driver, so OnTimer reaches it through the thread-local t_driver. The driver
 * must therefore be built on the dialog's own thread, before the modal call.
 */
#include "support/dialog_driver.h"

#include "support/input.h"

#include <vector>

namespace testing_support {
namespace {
thread_local DialogDriver* t_driver = nullptr;

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
  char cls[32] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  if (lstrcmpA(cls, "#32770") == 0 && ::IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  }
  return TRUE;
}

std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> found;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectDialogs, reinterpret_cast<LPARAM>(&found));
  return found;
}
}  // namespace

DialogDriver::DialogDriver(Step step, UINT intervalMs, UINT watchdogMs)
    : step_(std::move(step)), started_(::GetTickCount()), watchdogMs_(watchdogMs) {
  t_driver = this;
  timer_ = ::SetTimer(nullptr, 0, intervalMs, &DialogDriver::OnTimer);
}

DialogDriver::~DialogDriver() {
  if (timer_) ::KillTimer(nullptr, timer_);
  // Clears the pointer only while it is still this driver's, as one built later on the thread may
  // have replaced it.
  if (t_driver == this) t_driver = nullptr;
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (t_driver) t_driver->Tick();
}

void DialogDriver::Tick() {
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it gives
  // 0x200, or 512 ms. The check comes before done_ is looked at, so the watchdog still works after
  // the step has finished.
  if (::GetTickCount() - started_ >= watchdogMs_) {
    // Still open after the watchdog's time: close it so the test ends.
    for (HWND dialog : ThreadDialogs()) {
      timedOut_ = true;
      ::EndDialog(dialog, -2);
    }
    return;
  }
  if (!done_) done_ = step_(tick_++);
}

HWND FindThreadDialog() {
  std::vector<HWND> dialogs = ThreadDialogs();
  if (dialogs.empty()) return nullptr;
  // EnumThreadWindows lists in Z order: the first is the topmost.
  return dialogs.front();
}

std::string WindowText(HWND window) {
  char text[1024] = "";
  ::GetWindowTextA(window, text, sizeof(text));
  return text;
}

std::string ControlText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

std::string ClassOf(HWND window) {
  char cls[256] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  return cls;
}

std::string SystemErrorText(DWORD error) {
  char text[512] = "";
  ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof(text),
                   nullptr);
  std::string s = text;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Message boxes keep their text in a static of id 0xFFFF.
std::string MessageBoxText(HWND box) { return ControlText(box, 0xFFFF); }

void PressKey(HWND dialog, UINT vk) {
  HWND target = ::GetFocus();
  if (!target || (target != dialog && !::IsChild(dialog, target))) target = dialog;
  // The keys are posted, not sent, because the dialog manager acts on messages the modal loop
  // retrieves. The scan code starts at bit 16, and bits 30 and 31 mark a release: scan code 0x1C
  // gives 0x001C0001 down and 0xC01C0001 up.
  UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  ::PostMessageA(target, WM_KEYDOWN, vk, 1 | (scan << 16));
  ::PostMessageA(target, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

DialogDriver::Step FocusThenPress(int focusId, std::vector<UINT> keys) {
  HWND dialog = nullptr;
  size_t next = 0;
  // The step keeps its own copies of dialog, next and keys between ticks. With two keys and the
  // dialog open at tick 0, that tick sets the focus, tick 1 presses the first key, and tick 2
  // presses the second and returns true.
  return [=](int) mutable {
    if (!dialog) {
      dialog = FindThreadDialog();
      if (dialog && focusId)
        ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(dialog, focusId)), TRUE);
      return false;
    }
    if (next < keys.size()) PressKey(dialog, keys[next++]);
    return next >= keys.size();
  };
}

void Perform(HWND dialog, Gesture gesture) {
  switch (gesture) {
    case Gesture::kEnter: PressKey(dialog, VK_RETURN); break;
    case Gesture::kClickOk: ClickButton(dialog, IDOK); break;
    case Gesture::kClickCancel: ClickButton(dialog, IDCANCEL); break;
    case Gesture::kEscape: PressKey(dialog, VK_ESCAPE); break;
    case Gesture::kCloseBox: ::PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

void ClickButton(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The condition never holds, so only the time limit ends the pumping.
void PumpMessages(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace testing_support
