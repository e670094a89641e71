// The shutdown panel: a borderless modal dialog in the look of a skin, with
// one image button per placed action and one for Cancel. It ends with 1 and
// the chosen action, or with 2 when cancelled.
#pragma once
#include <windows.h>

#include <memory>

#include "panel_ground.h"
#include "panel_keys.h"
#include "panel/skin.h"
#include "ui/ostrel_dialog.h"

namespace sombrel {

class CPanelPicture;
class CPngButton;
class CRichToolTip;

class CSelShutdownDlg : public COstrelDialog {
 public:
  CSelShutdownDlg();
  ~CSelShutdownDlg() override;

  // Where labels (and tip texts) come from; the plug-in's own module unless set.
  void SetStringModule(HMODULE module) { stringModule_ = module; }
  HMODULE stringModule() const { return stringModule_; }
  // Before the run: the enabled actions. After a run that ended with 1: the
  // chosen one (Cancel, 0x40, when Enter was pressed on the Cancel button).
  void SetActions(DWORD actions) { actions_ = actions; }
  DWORD actions() const { return actions_; }
  // After a run that ended with 1: whether Shift was down as it was chosen.
  bool shiftHeld() const { return shiftHeld_; }
  // Before the run: the actions this machine can do (AvailableActions). The
  // others get no button and no place in the built-in layout, whatever the
  // enabled set or the skin; their letters still choose them.
  void SetAvailableActions(DWORD available) { available_ = available; }
  DWORD availableActions() const { return available_; }
  // Before the run: the actions the administrator's policy allows
  // (ActionPolicy::allowed). The others get no button, no place in the
  // layout, and their letters choose nothing.
  void SetPermittedActions(DWORD permitted) { permitted_ = permitted; }
  DWORD permittedActions() const { return permitted_; }
  // After a run that ended with 1: when the action was chosen from a
  // button's menu of delays, the wall-clock time (LaterClock) at which to
  // carry it out; 0 for now.
  ULONGLONG laterDeadline() const { return laterDeadline_; }
  // Loaded by the caller before the run.
  CSkin& skin() { return skin_; }
  const CSkin& skin() const { return skin_; }
  CRichToolTip* toolTip() const { return toolTip_.get(); }

  // The panel's picture beneath its buttons (background and labels) into
  // dc, in client coordinates; also what its buttons show beneath their
  // strips.
  void PaintContent(HDC dc) const;
  // That picture as composed at the layout, which paints and buttons copy.
  const CPanelGround& ground() const { return ground_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, int* handled) override;
  bool OnPaint() override;
  void OnCommand(DWORD wParam) override;
  int OnOK() override;
  void OnInitDialog() override;

 private:
  void Choose(DWORD action);
  // A button's right click, Shift+F10 or context-menu key: its menu of
  // delays. at: where the menu opens, or -1 for by the keyboard.
  void OfferLater(HWND from, LPARAM at);
  void ShowFocusCues() const;
  // Name, description, key and default action for screen readers.
  void GiveVoice(CPngButton* button, const ActionRow& row, const char* tip) const;
  // The ground of `part` (the panel's coordinates), in a bitmap compatible
  // with `reference`.
  void ComposeGround(HDC reference, const RECT& part);
  void PaintFromSkin(HDC dc) const;
  // The skin's picture with the labels of the enabled actions.
  CPanelPicture Picture() const;

  HMODULE stringModule_;
  CSkin skin_;
  CPanelKeys keys_;  // read from stringModule_ when the panel opens
  DWORD actions_ = 0;
  DWORD available_ = kActionFlags;
  DWORD permitted_ = kActionFlags;
  bool shiftHeld_ = false;
  ULONGLONG laterDeadline_ = 0;
  // Null until the panel has tooltips.
  std::unique_ptr<CRichToolTip> toolTip_;
  CPanelGround ground_;
  // Set once the ground holds the whole picture, so the panel no longer erases.
  bool groundReady_ = false;
  // The buttons made at the opening, in the panel order, which the paint
  // draws in its pass without asking the window manager for the panel's
  // children; unless the template brought children of its own (a language
  // module's panel may), which the pass then finds as it always did.
  static constexpr int kMaxButtons = kPanelOrder.size();
  HWND buttons_[kMaxButtons] = {};
  int buttonCount_ = 0;
  bool templateChildren_ = false;
};

}  // namespace sombrel
