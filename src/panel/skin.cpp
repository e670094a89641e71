#include "panel/skin.h"

#include <climits>
#include <cstring>
#include <new>

#include "builtin_layout.h"
#include "imaging/imaging_context.h"
#include "imaging/parallel_work.h"
#include "panel/skin_folders.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "skin_labels.h"
#include "skin_picture_load.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// One column of the icon sheet per action that has one.
constexpr int kSheetColumns = kSheetColumnCount;

// A point far out (the parser saturates) must not overflow the far edge.
int SaturatedAdd(int base, int extent) {
  long long sum = static_cast<long long>(base) + extent;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

std::unique_ptr<CImage> NewImage() { return std::unique_ptr<CImage>(new (std::nothrow) CImage(kImageFormatPng)); }

// The caption and Cancel show words, so a language module may carry its
// own, drawn in its language; every other picture is the plug-in's, and so
// are these where the module has none.
bool LoadWordedArt(HMODULE resources, const ArtIds& ids, UINT dpi, CImage* image, int rows,
                   CImagingContext& imaging) {
  if (resources && resources != PluginModule() && LoadArt(resources, ids, dpi, image, 1, rows, &imaging))
    return true;
  return LoadArt(PluginModule(), ids, dpi, image, 1, rows, &imaging);
}

// The built-in panel is centred on the desktop: a panel wider than the
// screen would lose its ends, so its cells wrap first.
int WidestBuiltInPanel() { return ::GetSystemMetrics(SM_CXSCREEN); }

}  // namespace

const ArtIds CSkin::kCaptionArt{IDP_CAPTION, IDP_CAPTION_150, IDP_CAPTION_200};
const ArtIds CSkin::kLogoArt{IDP_LOGO, IDP_LOGO_150, IDP_LOGO_200};

CSkin::CSkin() : own_(new (std::nothrow) CImagingContext()), imaging_(own_.get()), background_(kImageFormatPng) {}

CSkin::CSkin(CImagingContext& imaging) : imaging_(&imaging), background_(kImageFormatPng) {}

CSkin::~CSkin() {
  Clear();
  background_.Destroy();
}

void CSkin::Load(const char* name, UINT dpi, const char* language) {
  StartLoading(name, dpi, language);
  FinishLoading();
}

void CSkin::StartLoading(const char* name, UINT dpi, const char* language) {
  if (!name) {
    ResetToBuiltIn();
    return;
  }
  // The name and language may be this skin's own, loaded again for another
  // DPI.
  char kept[MAX_PATH], keptLanguage[3] = "";
  CopyText(kept, name);
  // A longer name is none (cut, "deu" would become "de").
  if (language && std::strlen(language) < sizeof(keptLanguage)) CopyText(keptLanguage, language);
  Clear();
  char file[MAX_PATH];
  if (ResolveSkinPath(kept, file))
    loading_.reset(new (std::nothrow) CSkinPictureLoad(file, dpi, keptLanguage, imaging_));
  if (!loading_) {
    ResetToBuiltIn();
    return;
  }
  CopyText(name_, kept);
  CopyText(language_, keptLanguage);
  loading_->Start();
}

void CSkin::FinishLoading() {
  if (!loading_) return;
  std::unique_ptr<CSkinPictureLoad> load = std::move(loading_);
  if (!load->Finish()) {
    ResetToBuiltIn();
    return;
  }
  background_ = load->TakeBackground();
  const SkinDescription& description = load->description();
  for (int i = 0; i < description.buttonCount; ++i) {
    std::unique_ptr<CImage> image = load->TakePicture(i);
    if (!image) continue;
    SkinButton* button = NextFreeButton();
    if (!button) break;
    // Points are 96-DPI pixels, like the pictures.
    const int x = ScaleToDpi(description.buttons[i].point.x, load->dpi());
    const int y = ScaleToDpi(description.buttons[i].point.y, load->dpi());
    button->action = description.buttons[i].action;
    button->rect.left = x;
    button->rect.top = y;
    button->rect.right = SaturatedAdd(x, image->GetWidth());
    button->rect.bottom = SaturatedAdd(y, image->GetHeight() / kStripRows);
    button->image = std::move(image);
  }
  isBuiltIn_ = false;
  dpi_ = load->dpi();
}

void CSkin::ResetToBuiltIn() {
  Clear();
  isBuiltIn_ = true;
  name_[0] = '\0';
  language_[0] = '\0';
}

void CSkin::Clear() {
  // A load under way is dropped: what it has not begun to decode it skips.
  loading_.reset();
  for (SkinButton& button : buttons_) button = SkinButton{};
  if (background_.IsValid()) background_.Destroy();
  caption_.Destroy();
  logo_.Destroy();
}

SkinButton* CSkin::NextFreeButton() {
  for (SkinButton& button : buttons_) {
    if (button.action == 0) return &button;
  }
  return nullptr;
}

const SkinButton* CSkin::FindButton(DWORD action) const {
  // Unused records are all zero: action 0 must not find one of them.
  if (action == 0) return nullptr;
  for (const SkinButton& button : buttons_) {
    if (button.action == action) return &button;
  }
  return nullptr;
}

bool CSkin::GetButtonRect(DWORD action, RECT* rect) const {
  const SkinButton* button = FindButton(action);
  if (!button || !rect) return false;
  *rect = button->rect;
  return true;
}

void CSkin::Layout(HDC dc, HMODULE stringModule, DWORD actions, SIZE* size, UINT dpi) {
  FinishLoading();
  // Loaded for another DPI (the owner's, before the panel had a window of
  // its own): loaded again for this one. Should that fail, the built-in
  // skin is laid out instead.
  if (!isBuiltIn_ && dpi != dpi_) Load(name_, dpi, language_);
  if (!isBuiltIn_) {
    if (size) *size = SIZE{background_.GetWidth(), background_.GetHeight()};
    return;
  }
  Clear();
  stringModule_ = stringModule;
  dpi_ = dpi;
  // Every picture of the built-in skin is decoded at once. The caption and
  // logo are drawn with every background and kept decoded from here on.
  // What the library keeps from an earlier panel is taken here and now:
  // only what is left goes to the pool, whose hand-over and wake-ups would
  // cost more than taking all of it.
  const HMODULE words = stringModule_;
  const bool ownWords = !words || words == PluginModule();
  CImage sheet(kImageFormatPng);
  std::unique_ptr<CImage> cancel = NewImage();
  auto loadBackground = [this, dpi](CImagingContext& imaging) {
    LoadArt(PluginModule(), ArtIds{IDP_BACKGROUND, IDP_BACKGROUND_150, IDP_BACKGROUND_200}, dpi, &background_, 1, 1,
            &imaging);
  };
  auto loadSheet = [&sheet, dpi](CImagingContext& imaging) {
    LoadArt(PluginModule(), ArtIds{IDP_ICON_SHEET, IDP_ICON_SHEET_150, IDP_ICON_SHEET_200}, dpi, &sheet,
            kSheetColumns, kStripRows, &imaging);
  };
  auto loadCancel = [&cancel, words, dpi](CImagingContext& imaging) {
    if (cancel && !LoadWordedArt(words, ArtIds{IDP_CANCEL, IDP_CANCEL_150, IDP_CANCEL_200}, dpi, cancel.get(),
                                 kStripRows, imaging))
      cancel->Destroy();
  };
  auto loadCaption = [this, words, dpi](CImagingContext& imaging) {
    LoadWordedArt(words, kCaptionArt, dpi, &caption_, 1, imaging);
  };
  auto loadLogo = [this, dpi](CImagingContext& imaging) {
    LoadArt(PluginModule(), kLogoArt, dpi, &logo_, 1, 1, &imaging);
  };
  const HMODULE own = PluginModule();
  CParallelWork work;
  // Five jobs never fill a batch.
  if (!TakeKeptArt(own, ArtIds{IDP_BACKGROUND, IDP_BACKGROUND_150, IDP_BACKGROUND_200}, dpi, &background_))
    work.Add(loadBackground);
  if (!TakeKeptArt(own, ArtIds{IDP_ICON_SHEET, IDP_ICON_SHEET_150, IDP_ICON_SHEET_200}, dpi, &sheet, kSheetColumns,
                   kStripRows))
    work.Add(loadSheet);
  if (!cancel || !ownWords ||
      !TakeKeptArt(own, ArtIds{IDP_CANCEL, IDP_CANCEL_150, IDP_CANCEL_200}, dpi, cancel.get(), 1, kStripRows))
    work.Add(loadCancel);
  if (!ownWords || !TakeKeptArt(own, kCaptionArt, dpi, &caption_, 1, 1)) work.Add(loadCaption);
  if (!TakeKeptArt(own, kLogoArt, dpi, &logo_)) work.Add(loadLogo);
  work.Run(imaging_);
  LayoutBuiltIn(dc, actions, size, sheet, std::move(cancel));
}

void CSkin::LayoutBuiltIn(HDC dc, DWORD actions, SIZE* size, const CImage& sheet, std::unique_ptr<CImage> cancel) {
  BuiltInSizes sizes{};
  sizes.background = SIZE{background_.GetWidth(), background_.GetHeight()};
  sizes.icon = SIZE{sheet.GetWidth() / kSheetColumns, sheet.GetHeight() / kStripRows};
  if (cancel && cancel->IsValid()) sizes.cancel = SIZE{cancel->GetWidth(), cancel->GetHeight() / kStripRows};
  sizes.widest = WidestBuiltInPanel();
  sizes.dpi = dpi_;
  MeasureSkinLabels(dc, stringModule_, actions, dpi_, &sizes);
  const BuiltInLayout laid = LayOutBuiltIn(sizes);
  if (size) *size = laid.panel;

  int cell = 0;
  for (const ActionRow& row : kPanelOrder) {
    if (!HasBuiltInCell(row, actions) || cell >= sizes.count) continue;
    const BuiltInCell& place = laid.cell[cell++];
    std::unique_ptr<CImage> image = NewImage();
    SkinButton* button = NextFreeButton();
    // A failed crop leaves the button out; the others keep their cells.
    const int left = row.sheetColumn * sizes.icon.cx;
    if (image && button && sheet.Crop(left, 0, left + sizes.icon.cx, sheet.GetHeight(), image.get())) {
      button->action = row.flag;
      button->rect = place.icon;
      button->labelRect = place.label;
      button->image = std::move(image);
    }
  }

  SkinButton* button = NextFreeButton();
  if (cancel && button && cancel->IsValid()) {
    button->action = kCancel;
    button->rect = laid.cancel;
    button->image = std::move(cancel);
  }
}

}  // namespace sombrel
