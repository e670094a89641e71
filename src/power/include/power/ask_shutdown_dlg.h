// Asks the user to confirm the one offered action before it runs.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "imaging/premultiplied_image.h"
#include "ui/ostrel_dialog.h"

namespace sombrel {

class CAskShutdownDlg : public COstrelDialog {
 public:
  CAskShutdownDlg();
  ~CAskShutdownDlg() override;

  // Where the question is looked up first; the plug-in's own module fills gaps.
  void SetStringModule(HMODULE module) { stringModule_ = module; }
  // The whole offered set; option flags are ignored.
  void SetActions(DWORD actions) { actions_ = actions; }
  HMODULE stringModule() const { return stringModule_; }
  DWORD actions() const { return actions_; }

  // Draws the picture beside the question into dc, in client coordinates.
  void PaintContent(HDC dc) const;

 protected:
  void OnPaint() override;
  void OnInitDialog() override;

 private:
  HMODULE stringModule_;
  DWORD actions_ = 0;
  // Decoded once when the dialog opens, kept ready to blend for its paints.
  CImage picture_;
  CPremultipliedImage blendable_;
};

// True when the user answered Yes for the action in actions.
bool RunConfirmation(HWND owner, HMODULE resourceModule, DWORD actions);

}  // namespace sombrel
