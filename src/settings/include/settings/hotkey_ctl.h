// A control in which the user types a key combination: one main key with
// Ctrl, Shift, Alt and the Windows key. It speaks the standard hot-key
// control's HKM_SETHOTKEY / HKM_GETHOTKEY with the same word, plus 0x2000
// for the Windows key.
#pragma once
#include <windows.h>

namespace sombrel {

class CQelHotKeyCtl {
 public:
  static constexpr char kClassName[] = "QELHOTKEY_CLASS";
  static constexpr WORD kWin = 0x2000;

  // Registers the window class for this instance unless it already is; the
  // dialogs that hold the control are created with that instance.
  static bool RegisterClassFor(HINSTANCE instance);

  // The shown form of a value, e.g. "Ctrl + Alt + A"; "None" for 0.
  static void FormatValue(WORD value, char* text, int size);

  virtual ~CQelHotKeyCtl() = default;

  WORD value() const { return value_; }
  const char* text() const { return text_; }

 private:
  explicit CQelHotKeyCtl(HWND window);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void KeyDown(LPARAM lParam);
  void KeyUp(LPARAM lParam);
  void Update();
  void PlaceCaret();
  void Paint(HDC dc);
  HFONT ParentFont() const;

  HWND window_;
  char text_[500];
  WORD value_ = 0;
};

}  // namespace sombrel
