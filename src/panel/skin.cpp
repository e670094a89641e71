#include "panel/skin.h"

#include <climits>
#include <cstring>
#include <new>

#include "imaging/imaging_context.h"
#include "imaging/parallel_work.h"
#include "ini_section.h"
#include "panel/picture_cache.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// Paths, the skin folder and INI values all live in buffers of this size.
constexpr size_t kPathSize = MAX_PATH;

// The built-in background is drawn for a row centred here, inside a band
// that the panel grows around when the row does not fit.
constexpr int kRowCentreX = 156;
constexpr int kRowCentreY = 100;
constexpr int kBandLeft = 20;
constexpr int kBandRight = 293;
constexpr int kBandTop = 45;
constexpr int kBandBottom = 155;
constexpr int kCellGap = 10;
constexpr int kLabelGap = 5;
constexpr int kCancelMargin = 10;
// One column of the icon sheet per action that has one.
constexpr int kSheetColumns = kSheetColumnCount;

// A path that would not fit is refused, never cut: a cut path may name
// another file that exists.
bool AppendPath(char (&path)[kPathSize], const char* part) {
  size_t used = std::strlen(path);
  size_t added = std::strlen(part);
  if (used + added >= kPathSize) return false;
  std::memcpy(path + used, part, added + 1);
  return true;
}

// Keeps the folder, with its trailing separator.
void RemoveFilePart(char* path) {
  char* end = path;
  for (char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') end = p + 1;
  }
  *end = '\0';
}

// A name from a description file joined to the skin's folder: refused, as a
// missing file is, when it would leave that folder.
bool JoinPath(char (&path)[kPathSize], const char* folder, const char* fileName) {
  path[0] = '\0';
  if (!IsNameWithinFolder(fileName)) return false;
  CopyText(path, folder);
  return AppendPath(path, fileName);
}

// What a panel can ever show, with room to spare: four times the work area
// in each direction. A larger picture only costs the time and memory of
// decoding and scaling it (seconds, for a few 8192 x 8192 ones), and is
// refused as one that does not decode.
ImageBound SkinPictureBound() {
  RECT area{};
  if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) || ::IsRectEmpty(&area))
    area = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  constexpr uint64_t kTimes = 4;
  return ImageBound{kTimes * static_cast<uint64_t>(area.right - area.left),
                    kTimes * static_cast<uint64_t>(area.bottom - area.top)};
}

bool LoadImageFrom(const char* folder, const char* fileName, const ImageBound& bound, CImage* image,
                   CImagingContext& imaging) {
  char path[kPathSize];
  return JoinPath(path, folder, fileName) && SkinPictureCache().Load(path, bound, image, &imaging);
}

// The variant of a picture beside it: "name<marker>.png" for "name.png"
// ("turnoff.de@2x.png" for marker ".de@2x"); the marker goes before the
// extension of the file part, or at the end when it has none.
bool VariantName(const char* fileName, const char* marker, char (&variant)[kPathSize]) {
  const char* dot = nullptr;
  for (const char* p = fileName; *p; ++p) {
    if (*p == '.') dot = p;
    if (*p == '\\' || *p == '/') dot = nullptr;
  }
  const size_t stem = dot ? static_cast<size_t>(dot - fileName) : std::strlen(fileName);
  const size_t added = std::strlen(marker);
  if (stem + added + std::strlen(fileName + stem) >= kPathSize) return false;
  std::memcpy(variant, fileName, stem);
  std::memcpy(variant + stem, marker, added);
  CopyText(variant + stem + added, kPathSize - stem - added, fileName + stem);
  return true;
}

// Decodes folder + the variant when that file exists: asked first, so a
// skin without variants costs no decoding attempt.
bool LoadVariant(const char* folder, const char* fileName, const char* marker, const ImageBound& bound,
                 CImage* image, CImagingContext& imaging) {
  char variant[kPathSize], path[kPathSize];
  return VariantName(fileName, marker, variant) && JoinPath(path, folder, variant) &&
         ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES &&
         SkinPictureCache().Load(path, bound, image, &imaging);
}

// A skin's picture for dpi and the language (two letters, or empty), a
// strip cut into `rows` cells, scaled cell by cell from the DPI it was
// drawn for. The language's own picture comes first, sharp or not: its
// words and key letters are the ones that choose the actions; then,
// beyond 96 DPI, a picture drawn for 192 DPI ("@2x"). Each within the bound.
bool LoadSkinPicture(const char* folder, const char* fileName, const char* language, UINT dpi, int rows,
                     CImage* image, CImagingContext& imaging) {
  const ImageBound bound = SkinPictureBound();
  const bool sharp = dpi > kBaseDpi;
  // Only two letters a-z go into a file name: nothing else can reach out of
  // the skin's folder or name another file.
  const bool ownLanguage = language && language[0] >= 'a' && language[0] <= 'z' && language[1] >= 'a' &&
                           language[1] <= 'z' && language[2] == '\0';
  const char own[] = {'.', ownLanguage ? language[0] : '\0', ownLanguage ? language[1] : '\0', '\0'};
  const char ownDoubled[] = {own[0], own[1], own[2], '@', '2', 'x', '\0'};
  const struct {
    bool wanted;
    const char* marker;
    UINT drawnFor;
  } variants[] = {
      {ownLanguage && sharp, ownDoubled, 2 * kBaseDpi},
      {ownLanguage, own, kBaseDpi},
      {sharp, "@2x", 2 * kBaseDpi},
  };
  UINT drawnFor = kBaseDpi;
  bool loaded = false;
  for (const auto& variant : variants) {
    if (variant.wanted && LoadVariant(folder, fileName, variant.marker, bound, image, imaging)) {
      drawnFor = variant.drawnFor;
      loaded = true;
      break;
    }
  }
  if (!loaded && !LoadImageFrom(folder, fileName, bound, image, imaging)) return false;
  if (drawnFor != dpi) {
    const int width = ScaleBetweenDpis(image->GetWidth(), drawnFor, dpi);
    const int height = ScaleBetweenDpis(image->GetHeight() / rows, drawnFor, dpi);
    // One that cannot be scaled (a row less than a pixel, memory short) is
    // shown at the size it has rather than not at all.
    if (width > 0 && height > 0) image->ScaleCells(1, rows, width, height, &imaging);
  }
  return true;
}

// A point far out (the parser saturates) must not overflow the far edge.
int SaturatedAdd(int base, int extent) {
  long long sum = static_cast<long long>(base) + extent;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips to the next run of digits and reads all of it, so a run too long to
// convert still ends where it ends and never spills into the next number.
int ReadNumber(const char*& p) {
  while (*p && !IsDigit(*p)) ++p;
  long long value = 0;
  for (; IsDigit(*p); ++p) {
    if (value < INT_MAX) value = value * 10 + (*p - '0');
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(value);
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

}  // namespace

BuiltInRow PlaceBuiltInRow(SIZE background, int cellWidth, int cellHeight, int count, UINT dpi, int cellGap) {
  const int centreX = ScaleToDpi(kRowCentreX, dpi), centreY = ScaleToDpi(kRowCentreY, dpi);
  const int bandLeft = ScaleToDpi(kBandLeft, dpi), bandRight = ScaleToDpi(kBandRight, dpi);
  const int bandTop = ScaleToDpi(kBandTop, dpi), bandBottom = ScaleToDpi(kBandBottom, dpi);
  const int gap = cellGap < 0 ? ScaleToDpi(kCellGap, dpi) : cellGap;
  BuiltInRow out{};
  RECT& row = out.row;
  int rowWidth = (cellWidth + gap) * count - gap;
  row.top = centreY - cellHeight / 2;
  row.bottom = row.top + cellHeight;
  row.left = centreX - rowWidth / 2;
  row.right = row.left + rowWidth;

  if (row.left < bandLeft) {
    row.right += bandLeft - row.left;
    row.left = bandLeft;
  }
  out.panel.cx = row.right > bandRight ? background.cx + (row.right - bandRight) + (bandLeft - row.left)
                                       : background.cx;
  if (row.top < bandTop) {
    row.bottom += bandTop - row.top;
    row.top = bandTop;
  }
  out.panel.cy = row.bottom > bandBottom ? background.cy + (row.bottom - bandBottom) + (bandTop - row.top)
                                         : background.cy;
  return out;
}

const ArtIds CSkin::kCaptionArt{IDP_CAPTION, IDP_CAPTION_150, IDP_CAPTION_200};
const ArtIds CSkin::kLogoArt{IDP_LOGO, IDP_LOGO_150, IDP_LOGO_200};

// A file skin being loaded: its description is read, and its pictures
// decoded, on the thread pool; what its buttons need once they are.
struct CSkin::PendingFileSkin {
  struct Picture {
    const char* folder;
    const char* language;
    UINT dpi;
    int rows;
    CImage* image;
    char fileName[kPathSize];
    bool loaded;
    void operator()(CImagingContext& imaging) {
      loaded = image && LoadSkinPicture(folder, fileName, language, dpi, rows, image, imaging);
    }
  };
  // Reading the description costs two opens of the file: done beside the
  // caller too, it then starts the decodes of what the description names.
  struct Description {
    PendingFileSkin* skin;
    CImage* background;
    bool described;
    void operator()(CImagingContext& imaging) { described = skin->Describe(background, imaging); }
  };
  // False when the description names no background; nothing is then
  // decoding. A picture the batch has no room for is decoded here, in the
  // context of the thread that reads.
  bool Describe(CImage* backgroundImage, CImagingContext& imaging);

  char name[kPathSize] = "";
  char file[kPathSize] = "";
  char folder[kPathSize] = "";
  char language[3] = "";
  UINT dpi = kBaseDpi;
  Picture background{};
  Picture pictures[kPanelButtonCount]{};
  char points[kPanelButtonCount][kPathSize]{};
  std::unique_ptr<CImage> made[kPanelButtonCount];
  // The last two go first, in this order: the reading may still be
  // starting the decodes, and the decodes write into what is above.
  CParallelWork decoding;
  Description description{};
  CParallelWork reading;
};

bool CSkin::PendingFileSkin::Describe(CImage* backgroundImage, CImagingContext& imaging) {
  const CIniSection images(file, "images");
  const CIniSection pointsSection(file, "points");
  background = Picture{folder, language, dpi, 1, backgroundImage, "", false};
  images.Value("BackGround", background.fileName);
  if (!background.fileName[0]) return false;
  decoding.Add(background);
  int index = 0;
  for (const ActionRow& key : kSkinFileOrder) {
    if (index >= kPanelButtonCount) break;
    Picture& picture = pictures[index];
    picture = Picture{folder, language, dpi, kStripRows, nullptr, "", false};
    images.Value(key.skinKey, picture.fileName);
    if (picture.fileName[0]) {
      pointsSection.Value(key.skinKey, points[index]);
      made[index] = NewImage();
      picture.image = made[index].get();
      if (!decoding.Add(picture)) picture(imaging);
    }
    ++index;
  }
  decoding.Start();
  return true;
}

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
  if (!BeginFileSkin(kept, dpi, keptLanguage)) ResetToBuiltIn();
}

void CSkin::FinishLoading() {
  if (pending_ && !FinishFileSkin()) ResetToBuiltIn();
}

bool CSkin::BeginFileSkin(const char* name, UINT dpi, const char* language) {
  std::unique_ptr<PendingFileSkin> pending(new (std::nothrow) PendingFileSkin());
  if (!pending) return false;
  if (!ResolveSkinPath(name, pending->file)) return false;
  CopyText(pending->name, name);
  CopyText(pending->folder, pending->file);
  RemoveFilePart(pending->folder);
  pending->dpi = dpi;
  CopyText(pending->language, language);
  pending->description = PendingFileSkin::Description{pending.get(), &background_, false};
  pending->reading.Add(pending->description);
  pending->reading.Start();
  pending_ = std::move(pending);
  return true;
}

bool CSkin::FinishFileSkin() {
  std::unique_ptr<PendingFileSkin> pending = std::move(pending_);
  if (!pending) return false;
  pending->reading.Wait(imaging_);
  if (!pending->description.described) return false;
  pending->decoding.Wait(imaging_);
  if (!pending->background.loaded) return false;
  int index = 0;
  for (const ActionRow& key : kSkinFileOrder) {
    if (index >= kPanelButtonCount) break;
    const int at = index++;
    if (!pending->pictures[at].loaded) continue;
    SkinButton* button = NextFreeButton();
    if (!button) break;
    int x = 0, y = 0;
    ParsePoint(pending->points[at], &x, &y);
    // Points are 96-DPI pixels, like the pictures.
    x = ScaleToDpi(x, pending->dpi);
    y = ScaleToDpi(y, pending->dpi);
    std::unique_ptr<CImage>& image = pending->made[at];
    button->action = key.flag;
    button->rect.left = x;
    button->rect.top = y;
    button->rect.right = SaturatedAdd(x, image->GetWidth());
    button->rect.bottom = SaturatedAdd(y, image->GetHeight() / kStripRows);
    button->image = std::move(image);
  }
  isBuiltIn_ = false;
  dpi_ = pending->dpi;
  CopyText(name_, pending->name);
  CopyText(language_, pending->language);
  return true;
}

void CSkin::ResetToBuiltIn() {
  Clear();
  isBuiltIn_ = true;
  name_[0] = '\0';
  language_[0] = '\0';
}

void CSkin::Clear() {
  // A load under way is dropped once its decodes are over: they write into
  // this skin.
  pending_.reset();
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
  const HMODULE words = stringModule_;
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
  CParallelWork work;
  work.Add(loadBackground);
  work.Add(loadSheet);
  work.Add(loadCancel);
  work.Add(loadCaption);
  work.Add(loadLogo);
  work.Run(imaging_);
  LayoutBuiltIn(dc, actions, size, sheet, std::move(cancel));
}

void CSkin::LayoutBuiltIn(HDC dc, DWORD actions, SIZE* size, const CImage& sheet, std::unique_ptr<CImage> cancel) {
  const SIZE backgroundSize{background_.GetWidth(), background_.GetHeight()};
  const int iconWidth = sheet.GetWidth() / kSheetColumns;
  const int iconHeight = sheet.GetHeight() / kStripRows;

  // The label widths in the row's order, for the gap between them.
  int textWidths[kPanelButtonCount] = {};
  int maxTextWidth = 0, maxTextHeight = 0, count = 0;
  {
    UniqueFont font = CreateLabelFont(dpi_);
    SelectionScope selected(dc, font.get());
    // A cell for every enabled action that has a picture in the sheet.
    for (const ActionRow& row : kPanelOrder) {
      if (row.sheetColumn < 0 || !(actions & row.flag) || count >= kPanelButtonCount) continue;
      char text[256];
      int length = LoadLabel(stringModule_, row.flag, text);
      SIZE extent{};
      if (dc && ::GetTextExtentPoint32A(dc, text, length, &extent)) {
        if (extent.cx > maxTextWidth) maxTextWidth = extent.cx;
        if (extent.cy > maxTextHeight) maxTextHeight = extent.cy;
        textWidths[count] = extent.cx;
      }
      ++count;
    }
  }

  const int cellWidth = maxTextWidth > iconWidth ? maxTextWidth : iconWidth;
  const int cellHeight = iconHeight + maxTextHeight + ScaleToDpi(kLabelGap, dpi_);
  // Each label is centred in its cell and the widest fills it, so two
  // neighbours nearly as wide as the cell would read as one phrase
  // ("Log off Restart"): the cells part until a line of the label font
  // separates every two words.
  int cellGap = ScaleToDpi(kCellGap, dpi_);
  for (int i = 0; i + 1 < count; ++i) {
    const int rightSlack = cellWidth - textWidths[i] - (cellWidth - textWidths[i]) / 2;
    const int leftSlack = (cellWidth - textWidths[i + 1]) / 2;
    const int needed = maxTextHeight - rightSlack - leftSlack;
    if (needed > cellGap) cellGap = needed;
  }
  const BuiltInRow placed = PlaceBuiltInRow(backgroundSize, cellWidth, cellHeight, count, dpi_, cellGap);
  if (size) *size = placed.panel;

  int x = placed.row.left;
  for (const ActionRow& row : kPanelOrder) {
    if (row.sheetColumn < 0 || !(actions & row.flag)) continue;
    std::unique_ptr<CImage> image = NewImage();
    SkinButton* button = NextFreeButton();
    // A failed crop leaves the button out; the others keep their cells.
    if (image && button &&
        sheet.Crop(row.sheetColumn * iconWidth, 0, (row.sheetColumn + 1) * iconWidth, sheet.GetHeight(), image.get())) {
      button->action = row.flag;
      button->rect.left = x + cellWidth / 2 - iconWidth / 2;
      button->rect.top = placed.row.top;
      button->rect.right = button->rect.left + iconWidth;
      button->rect.bottom = placed.row.top + iconHeight;
      button->labelRect = RECT{x, placed.row.bottom - maxTextHeight, x + cellWidth, placed.row.bottom};
      button->image = std::move(image);
    }
    x += cellWidth + cellGap;
  }

  SkinButton* button = NextFreeButton();
  if (cancel && button && cancel->IsValid()) {
    const int rowHeight = cancel->GetHeight() / kStripRows;
    const int margin = ScaleToDpi(kCancelMargin, dpi_);
    button->action = kCancel;
    button->rect.left = placed.panel.cx - cancel->GetWidth() - margin;
    button->rect.top = placed.panel.cy - rowHeight - margin;
    button->rect.right = button->rect.left + cancel->GetWidth();
    button->rect.bottom = button->rect.top + rowHeight;
    button->image = std::move(cancel);
  }
}

// A null module would make LoadStringA search the host's executable.
int CSkin::LoadLabel(HMODULE module, DWORD action, char (&text)[256]) {
  text[0] = '\0';
  const ActionRow* row = FindActionRow(action);
  if (!module || !row || !row->labelId) return 0;
  const int length = ::LoadStringA(module, row->labelId, text, sizeof(text));
  return length > 0 ? length : 0;
}

void CSkin::ParsePoint(const char* text, int* x, int* y) {
  const char* p = text ? text : "";
  int first = ReadNumber(p);
  int second = ReadNumber(p);
  if (x) *x = first;
  if (y) *y = second;
}

}  // namespace sombrel
