// The owner of the dialogs that the user-path cases open. The dialog manager
// tells a dialog's owner when the modal loop has nothing left to do
// (WM_ENTERIDLE): every message handled, every window painted. That is when
// the user sees the dialog finished, so the owner notes the moment, runs
// what the case does in the open dialog, and ends it.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

namespace bench {

class IdleOwner {
 public:
  IdleOwner();
  ~IdleOwner();
  IdleOwner(const IdleOwner&) = delete;
  IdleOwner& operator=(const IdleOwner&) = delete;

  HWND window() const { return window_; }
  // Before each open; atIdle runs in the open dialog at its first idle.
  void Arm(std::function<void(HWND dialog)> atIdle = {});
  // When the armed dialog first went idle, in Ticks(); 0 if it never did.
  long long idleAt() const { return idleAt_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
  std::function<void(HWND)> atIdle_;
  long long idleAt_ = 0;
  bool armed_ = false;
};

// The dialog template `id` of `module` without its controls: the floor of a
// dialog, of the same styles, size and font. Empty if missing.
std::vector<DWORD> EmptyCopyOfTemplate(HMODULE module, int id);

// Opens such a template modally, owned by owner, sized to `size` and centred
// as the panel centres itself (size 0: the template's own); returns the
// ticks until it went idle.
long long OpenEmptyDialog(IdleOwner& owner, HMODULE module, const std::vector<DWORD>& dialogTemplate, SIZE size);

// Opens the template `id` of `module` as it is, controls and all, with a
// dialog procedure that does nothing: the floor of a dialog whose controls
// are the system's. Returns the ticks until it went idle; 0 if it did not
// open.
long long OpenTemplateDialog(IdleOwner& owner, HMODULE module, int id);
// The same with a dialog procedure of the case's own (which the template's
// floor needs when part of the real dialog is made at run time).
long long OpenTemplateDialog(IdleOwner& owner, HMODULE module, int id, DLGPROC proc);

}  // namespace bench
