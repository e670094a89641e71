// Drives modal dialogs the way a user would. A thread timer, armed before the
// modal call, is dispatched by the dialog's own modal loop; each tick runs the
// test's step, which finds the dialog, sends keys or clicks and reads
// controls. A watchdog ends a dialog that stays open, so no test hangs.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class DialogDriver {
 public:
  // step(tick) returns true once it has done its work; ticks stop then.
  using Step = std::function<bool(int tick)>;

  explicit DialogDriver(Step step, UINT intervalMs = 50, UINT watchdogMs = 15000);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  bool done() const { return done_; }
  // True when the watchdog had to close a dialog.
  bool timedOut() const { return timedOut_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
  void Tick();

  Step step_;
  UINT_PTR timer_ = 0;
  DWORD started_ = 0;
  UINT watchdogMs_;
  int tick_ = 0;
  bool done_ = false;
  bool timedOut_ = false;
};

// The topmost visible dialog (class "#32770") of the calling thread, or NULL.
HWND FindThreadDialog();

// Text of a window or of a dialog's control.
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);
std::string ClassOf(HWND window);

// The system's sentence for an error (FormatMessage), without its line end:
// what a message about a refused action ends with.
std::string SystemErrorText(DWORD error);
// A message box's text.
std::string MessageBoxText(HWND box);

// A key press as the dialog manager sees it: posted to the focused window
// (or to the dialog), key down then key up.
void PressKey(HWND dialog, UINT vk);

// A driver's step that finds the thread's dialog, gives its control focusId
// the focus (0: the dialog's own choice) and then presses the keys, one per
// tick; done after the last.
DialogDriver::Step FocusThenPress(int focusId, std::vector<UINT> keys);

// The ways a user answers a dialog: Enter and Escape as keys, a click on OK
// (Yes) or Cancel (No), and the close box of the caption.
enum class Gesture { kEnter, kClickOk, kClickCancel, kEscape, kCloseBox };
void Perform(HWND dialog, Gesture gesture);

// A click on a dialog's button, with the notification the dialog expects.
void ClickButton(HWND dialog, int id);

// Pumps this thread's messages for the given time.
void PumpMessages(DWORD ms);

}  // namespace testing_support
