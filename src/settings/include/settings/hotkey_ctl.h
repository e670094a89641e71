// A control in which the user types a key combination: one main key with
// Ctrl, Shift, Alt and the Windows key. It speaks the standard hot-key
// control's HKM_SETHOTKEY / HKM_GETHOTKEY with the same word, plus 0x2000
// for the Windows key.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "sombrel/identity.h"
#include "ui/bound_window.h"
#include "ui/handle.h"

namespace sombrel {

// The window makes the object when it is created and deletes it when it is
// destroyed.
class CQelHotKeyCtl : public BoundWindow<CQelHotKeyCtl> {
 public:
  static constexpr char kClassName[] = SOMBREL_HOT_KEY_CLASS;
  // The value's high byte holds the modifiers: the standard control's
  // HOTKEYF_* flags, and the Windows key in a bit of its own.
  static constexpr WORD kShift = HOTKEYF_SHIFT << 8;
  static constexpr WORD kCtrl = HOTKEYF_CONTROL << 8;
  static constexpr WORD kAlt = HOTKEYF_ALT << 8;
  static constexpr WORD kExtended = HOTKEYF_EXT << 8;
  static constexpr WORD kWin = 0x2000;
  static constexpr WORD kModifiers = kShift | kCtrl | kAlt | kWin;

  // Registers the window class for this instance unless it already is; the
  // dialogs that hold the control are created with that instance.
  static bool RegisterClassFor(HINSTANCE instance);

  // The shown form of a value, e.g. "Ctrl + Alt + A"; "None" for 0.
  static void FormatValue(WORD value, char* text, int size);

  virtual ~CQelHotKeyCtl() = default;

  WORD value() const { return value_; }
  const char* text() const { return text_; }

 private:
  friend class BoundWindow<CQelHotKeyCtl>;
  static constexpr char kPropertyName[] = SOMBREL_HOT_KEY_PROPERTY;

  // strings: where the word for no key comes from.
  explicit CQelHotKeyCtl(HMODULE strings);
  // Dialog templates make the window; the object comes with it.
  static bool ObjectForCreate(HWND window, const CREATESTRUCTA& create, CQelHotKeyCtl** object);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Plain Tab, Enter or Escape (Shift allowed, no Ctrl, Alt or Windows key
  // held): keys the dialog keeps.
  static bool IsDialogKey(const MSG* message);
  LRESULT DialogCode(const MSG* message) const;
  void OnSetFocus();
  void OnKillFocus();
  void OnPaint();
  void OnKeyDown(LPARAM lParam);
  void OnKeyUp(LPARAM lParam);
  void OnSetHotKey(WORD value);

  void Update();
  void ShowValue();
  void PlaceCaret();
  // The one paint function: frame and text into dc, in client coordinates.
  void PaintContent(HDC dc);
  HFONT ParentFont() const;

  HMODULE strings_;
  char text_[500];
  WORD value_ = 0;
  // From the first modifier of a combination until its main key, or until
  // its modifiers are all released: the value from before it.
  bool typing_ = false;
  WORD beforeTyping_ = 0;
  UniqueModule uxtheme_;
  bool themeTried_ = false;
};

}  // namespace sombrel
