// The window of a delayed action: the action's label, the time left and the
// buttons to cancel it or to do it at once. Always on top, it shows without
// taking the focus, comes to the front once in the last minute, and after a
// sleep that passed the time it waits 30 seconds more, so that whoever woke
// the machine can still cancel.
#pragma once
#include <windows.h>

#include "res/resource.h"
#include "sombrel/identity.h"
#include "ui/bound_window.h"
#include "ui/handle.h"

namespace sombrel {

// What the countdown tells whoever started it. The owner may destroy the
// countdown inside any of these calls; the countdown touches nothing of its
// own after them.
class ICountdownOwner {
 public:
  // The time is up, or "now" was pressed. True when the owner has taken the
  // action; false when it cannot now (a dialog of its own is open): the
  // countdown then asks again at each look until it can.
  virtual bool CountdownDue(DWORD action) = 0;
  // Cancel, Escape or the close box.
  virtual void CountdownCancelled() = 0;
  // "Change...": the owner lets the user choose again.
  virtual void CountdownChange() = 0;

 protected:
  ~ICountdownOwner() = default;
};

class CCountdownWindow : public BoundWindow<CCountdownWindow> {
 public:
  static constexpr char kClassName[] = SOMBREL_COUNTDOWN_CLASS;
  static constexpr UINT_PTR kTimer = 1;
  // How long a countdown whose time passed while it could not look (the
  // machine slept, the clock was set) still waits, shown, before it acts.
  static constexpr ULONGLONG kGrace = 30 * 1000;
  // Two looks further apart than this, by the tick or by the wall clock,
  // mean that the countdown could not look in between.
  static constexpr ULONGLONG kGap = 5 * 1000;
  // The buttons in Tab order.
  static constexpr int kButtonIds[] = {IDC_COUNTDOWN_CHANGE, IDC_COUNTDOWN_NOW, IDC_COUNTDOWN_CANCEL};

  // strings: where the texts come from (the button's resource module).
  CCountdownWindow(ICountdownOwner* owner, HMODULE strings);
  ~CCountdownWindow();

  // Makes and shows the window, owned by owner (the host's window; may be
  // null), and counts down to deadline, a wall-clock time (LaterClock).
  bool Start(HWND owner, DWORD action, ULONGLONG deadline);

  // The bar's button was clicked while the countdown runs: shows it with
  // "Change...", in front and active. False when it has no window.
  bool ShowFromBar();

  // The module the texts come from, when the button's changes.
  void SetStrings(HMODULE strings);

  DWORD action() const { return action_; }
  ULONGLONG deadline() const { return deadline_; }
  bool inGrace() const { return graceUntil_ != 0; }
  bool lastMinuteSaid() const { return lastMinuteSaid_; }
  bool changeShown() const { return changeShown_; }
  HWND control(int id) const { return ::GetDlgItem(window(), id); }

 private:
  friend class BoundWindow<CCountdownWindow>;
  static constexpr char kPropertyName[] = SOMBREL_COUNTDOWN_PROPERTY;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ButtonKeys(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR data);

  bool MakeControls();
  void MakeFonts(UINT dpi);
  // Places the controls for the window's DPI and sizes the window to them;
  // with place, puts it in the work area's corner, else keeps its bottom
  // right corner where it is.
  void Layout(bool place);
  // Looks at the clock: the texts, the last minute, a gap, and the end. The
  // object may be gone when it returns.
  void Look();
  void ShowTexts(ULONGLONG left);
  void BringToFront(UINT noticeId);
  void OnCommand(int id);
  void MoveFocus(HWND from, bool back);

  ICountdownOwner* owner_;
  HMODULE strings_;
  DWORD action_ = 0;
  ULONGLONG deadline_ = 0;
  ULONGLONG lastWall_ = 0;
  ULONGLONG lastTick_ = 0;
  ULONGLONG graceUntil_ = 0;  // a tick; 0: no grace
  bool woke_ = false;         // the system said it resumed
  bool nowPressed_ = false;
  bool lastMinuteSaid_ = false;
  bool changeShown_ = false;
  char label_[256] = "";  // the action's, as the controls were made with it
  char shownTime_[32] = "";
  char shownName_[300] = "";
  HWND focus_ = nullptr;
  UINT dpi_ = 96;
  UniqueFont textFont_;
  UniqueFont timeFont_;
};

}  // namespace sombrel
