#include "power/ask_shutdown_dlg.h"

#include "imaging/dpi_art.h"
#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "imaging/parallel_work.h"
#include "power/action_choice.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/control_rect.h"
#include "ui/dpi.h"
#include "ui/exclusive_lock.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"

namespace sombrel {
namespace {

constexpr ArtIds kPictureArt{IDP_CONFIRM, IDP_CONFIRM_150, IDP_CONFIRM_200};

// The picture ready to blend, kept from one question to the next for the
// DPI it was made for, so that a question makes no bitmap of its own. One
// question borrows it at a time; another open meanwhile (a second bar's)
// makes its own.
struct KeptBlend {
  SRWLOCK lock = SRWLOCK_INIT;
  bool lent = false;
  UINT dpi = 0;
  CPremultipliedImage image;
};

KeptBlend g_keptBlend;

}  // namespace

void ForgetKeptQuestionPicture() {
  ExclusiveLock locked(&g_keptBlend.lock);
  if (!g_keptBlend.lent) g_keptBlend.image.Reset();
}

CAskShutdownDlg::CAskShutdownDlg() : COstrelDialog(IDD_CONFIRM), stringModule_(PluginModule()) {}

CAskShutdownDlg::~CAskShutdownDlg() { ReturnKeptBlend(); }

void CAskShutdownDlg::ReturnKeptBlend() {
  if (blend_ != &g_keptBlend.image) return;
  ExclusiveLock locked(&g_keptBlend.lock);
  g_keptBlend.lent = false;
  blend_ = nullptr;
}

const CPremultipliedImage* CAskShutdownDlg::BlendFor(UINT dpi) {
  if (blend_ && blendDpi_ == dpi) return blend_;
  ReturnKeptBlend();
  blend_ = nullptr;
  {
    ExclusiveLock locked(&g_keptBlend.lock);
    if (!g_keptBlend.lent) {
      if (!g_keptBlend.image.valid() || g_keptBlend.dpi != dpi) {
        g_keptBlend.image.Reset();
        if (picture_.IsValid() && g_keptBlend.image.Create(picture_)) g_keptBlend.dpi = dpi;
      }
      if (g_keptBlend.image.valid()) {
        g_keptBlend.lent = true;
        blend_ = &g_keptBlend.image;
      }
    }
  }
  if (!blend_ && picture_.IsValid() && blendable_.Create(picture_)) blend_ = &blendable_;
  blendDpi_ = dpi;
  return blend_;
}

void CAskShutdownDlg::OnInitDialog() {
  shiftHeld_ = false;
  // Pictures always come from the plug-in itself, whatever the string
  // module; the template grew with its font at this DPI, the picture with it.
  // The picture decoded meanwhile is taken when it is for this DPI.
  pictureWork_.Wait();
  const UINT dpi = WindowDpi(window());
  if (!blend_ || blendDpi_ != dpi) {
    if (!picture_.IsValid() || pictureDpi_ != dpi) {
      CImagingContext imaging;
      PictureLoad{&picture_, dpi}(imaging);
      pictureDpi_ = dpi;
    }
    BlendFor(dpi);
  }
  // For a set of several actions the question order decides.
  for (const ActionRow& row : kQuestionOrder) {
    if (actions_ & row.flag) {
      CResourceString text;
      ::SetDlgItemTextA(window(), IDC_CONFIRM_TEXT, text.LoadText(stringModule_, row.questionId));
      return;
    }
  }
  // No action: the template's text stays.
}

int CAskShutdownDlg::OnOK() {
  // Yes chooses the action, so Shift counts as it is given (the question
  // has the keyboard).
  shiftHeld_ = ShiftHeld(KeyStateOf::kThisMessage);
  return 1;
}

void CAskShutdownDlg::PictureLoad::operator()(CImagingContext& imaging) const {
  LoadArt(PluginModule(), kPictureArt, dpi, picture, 1, 1, &imaging);
}

void CAskShutdownDlg::StartLoadingPicture(UINT dpi) {
  pictureWork_.Wait();
  picture_.Destroy();
  ReturnKeptBlend();
  blend_ = nullptr;
  blendable_.Reset();
  pictureDpi_ = dpi;
  // Kept since an earlier question: taken at once, no thread to wait for.
  if (TakeKeptArt(PluginModule(), kPictureArt, dpi, &picture_)) return;
  pictureLoad_ = PictureLoad{&picture_, dpi};
  if (pictureWork_.Add(pictureLoad_)) pictureWork_.Start();
}

bool CAskShutdownDlg::OnPaint() {
  PaintScope paint(window());
  if (!paint.dc()) return false;
  PaintContent(paint.dc());
  return true;
}

void CAskShutdownDlg::PaintContent(HDC dc) const {
  RECT rect{};
  if (!ControlClientRect(window(), IDC_CONFIRM_PICTURE, &rect)) return;

  if (!picture_.IsValid() || (blend_ && blend_->Draw(dc, rect.left, rect.top))) return;
  picture_.DrawAlpha(dc, rect.left, rect.top, -1, -1, nullptr, false);
}

bool RunConfirmation(HWND owner, HMODULE resourceModule, DWORD actions, bool* shiftHeld) {
  CAskShutdownDlg dialog;
  dialog.SetStringModule(resourceModule);
  dialog.SetActions(actions);
  dialog.StartLoadingPicture(WindowDpi(owner));
  const bool yes = dialog.DoModal(owner, resourceModule) == IDOK;
  if (shiftHeld) *shiftHeld = yes && dialog.shiftHeld();
  return yes;
}

}  // namespace sombrel
