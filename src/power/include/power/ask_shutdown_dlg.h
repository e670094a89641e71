// Asks the user to confirm the one offered action before it runs.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "imaging/parallel_work.h"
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
  // After Yes: whether Shift was down as it was given.
  bool shiftHeld() const { return shiftHeld_; }

  // Decodes the picture for dpi on the thread pool while the dialog is
  // made; the dialog takes it when it opens (decoding it again for another
  // DPI, the window's).
  void StartLoadingPicture(UINT dpi);

  // Draws the picture beside the question into dc, in client coordinates.
  void PaintContent(HDC dc) const;

 protected:
  bool OnPaint() override;
  void OnInitDialog() override;
  int OnOK() override;

 private:
  HMODULE stringModule_;
  DWORD actions_ = 0;
  bool shiftHeld_ = false;
  // The picture ready to blend for `dpi`: the kept one, borrowed, or when
  // another question has it, one of this dialog's own.
  const CPremultipliedImage* BlendFor(UINT dpi);
  void ReturnKeptBlend();

  // Decoded once when the dialog opens.
  CImage picture_;
  // Ready to blend for its paints: the kept one or blendable_, this
  // dialog's own.
  CPremultipliedImage blendable_;
  const CPremultipliedImage* blend_ = nullptr;
  UINT blendDpi_ = 0;
  struct PictureLoad {
    CImage* picture;
    UINT dpi;
    void operator()(CImagingContext& imaging) const;
  };
  PictureLoad pictureLoad_{nullptr, 0};
  UINT pictureDpi_ = 0;  // the DPI picture_ was loaded for
  // Last: the first to go, it waits for a decode still under way.
  CParallelWork pictureWork_;
};

// True when the user answered Yes for the action in actions; then
// *shiftHeld, when given, says whether Shift was down with the Yes.
bool RunConfirmation(HWND owner, HMODULE resourceModule, DWORD actions, bool* shiftHeld = nullptr);

// Lets go of the picture kept between questions (the library is unloading).
void ForgetKeptQuestionPicture();

}  // namespace sombrel
