// The shutdown panel's image push button: a child window painted with a row
// of its skin's button strip, reporting a click to its parent as WM_COMMAND
// with the id action + 100, and a right click (or the context-menu key) as
// WM_CONTEXTMENU.
#pragma once
#include <windows.h>

#include "sombrel/identity.h"
#include "ui/bound_window.h"
#include "ui/counted_string.h"
#include "ui/memory_bitmap.h"

namespace sombrel {

class CSkin;
class CRichToolTip;
class CPanelGround;

class CPngButton : public BoundWindow<CPngButton> {
 public:
  static constexpr char kClassName[] = SOMBREL_PNG_BUTTON_CLASS;
  static constexpr UINT_PTR kHoverTimer = 100;
  static constexpr UINT kHoverInterval = 50;
  static constexpr int kNotifyOffset = 100;

  CPngButton();
  // Once Create has succeeded the window owns the object and deletes it when
  // it is destroyed; before that (or after a failed Create) the caller does.
  virtual ~CPngButton();
  CPngButton(const CPngButton&) = delete;
  CPngButton& operator=(const CPngButton&) = delete;

  // 1 when the window exists; 0 when the skin places no button for the
  // action or no window could be made. The control id is the action; the
  // window's text (never drawn) is the name that tools read.
  int Create(HWND parent, CSkin* skin, DWORD action, const char* text = "");

  // Not owned. A tooltip set here is to see every message of the button
  // before the button handles it.
  void SetToolTip(CRichToolTip* toolTip) { toolTip_ = toolTip; }
  CRichToolTip* toolTip() const { return toolTip_; }
  // Not owned: what the panel composed beneath its buttons, which lives as
  // long as the panel's window. Without it the button has its parent paint
  // beneath it (WM_PRINTCLIENT).
  void SetGround(const CPanelGround* ground) { ground_ = ground; }

  // What a screen reader says of the button besides its name, which is the
  // window's text (never drawn): its tip without markup, its key, and the
  // name of what choosing it does.
  void SetSpokenTexts(const char* description, const char* shortcut, const char* defaultAction);
  const CCountedString& description() const { return description_; }
  const CCountedString& shortcut() const { return shortcut_; }
  const CCountedString& defaultAction() const { return defaultAction_; }

  DWORD action() const { return action_; }
  // The look that the mouse and Space give; shownState() is what is drawn.
  int state() const { return state_; }
  // The mouse's look (and Space's press): Hot says the cursor is over it.
  int shownState() const;
  // The focus is drawn as a ring of its own, not as a look, once the
  // keyboard has been used: from a WM_UPDATEUISTATE that clears
  // UISF_HIDEFOCUS on, while the button has the focus.
  bool showsFocus() const;
  bool focusCues() const { return focusCues_; }
  bool mouseDown() const { return mouseDown_; }
  bool tracking() const { return tracking_; }

  // The one paint function: the button's look, drawn into dc at (0, 0): its
  // ground, then the row of the strip for the look shown, then the focus
  // ring when it shows.
  void PaintContent(HDC dc) const;
  // Where the button sits in its parent's client area.
  const RECT& place() const { return place_; }

 private:
  friend class BoundWindow<CPngButton>;
  static constexpr char kPropertyName[] = SOMBREL_PNG_BUTTON_PROPERTY;

  static void CALLBACK HoverTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ForwardToToolTip(UINT message, WPARAM wParam, LPARAM lParam);

  // A handler that answers true has finished the message (its result is 0);
  // otherwise the default processing follows. A notification may make the
  // parent destroy the button, and the object with it: a handler returns
  // at once when that happened.
  void OnPaint();
  bool OnKeyDown(WPARAM key, LPARAM lParam);
  bool OnKeyUp(WPARAM key, LPARAM lParam);
  void OnChar(WPARAM character);
  void OnMouseMove(LPARAM lParam);
  void OnLButtonDown();
  bool OnLButtonUp(LPARAM lParam);
  void OnMouseLeave();
  void OnCaptureChanged();
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  void OnFocusLookChanged();
  void OnUpdateUiState(WPARAM wParam);

  void SetState(int state);
  void Notify();
  static bool IsMenuKey(WPARAM key);
  // Sends the parent WM_CONTEXTMENU from the button, at a screen point or -1.
  void OpenMenu(LPARAM at);
  // A look over the panel's ground, composed on first use and kept; null
  // when it cannot be made.
  HDC Face(int look, HDC reference) const;
  void PaintOverParent(HDC dc) const;
  void PaintLook(HDC dc) const;
  void DrawFocusRing(HDC dc) const;

  DWORD action_ = 0;
  int state_ = 0;
  bool mouseDown_ = false;
  bool tracking_ = false;
  bool focusCues_ = false;
  CSkin* skin_ = nullptr;
  CRichToolTip* toolTip_ = nullptr;
  CCountedString description_;
  CCountedString shortcut_;
  CCountedString defaultAction_;
  const CPanelGround* ground_ = nullptr;
  RECT place_{};
  // One finished picture per look (ground + that row of the strip), so a
  // repaint is one blit.
  mutable MemoryBitmap faces_[3];
};

}  // namespace sombrel
