#include "skin_picture_load.h"

#include <cstring>
#include <new>

#include "imaging/imaging_context.h"
#include "panel/picture_cache.h"
#include "panel/skin.h"
#include "panel/skin_folders.h"
#include "ui/dpi.h"
#include "ui/text.h"

namespace sombrel {
namespace {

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

// A name from a description file in the skin's folder: refused, as a
// missing file is, when it would leave that folder.
bool PicturePath(char (&path)[MAX_PATH], const char* folder, const char* fileName) {
  path[0] = '\0';
  return IsNameWithinFolder(fileName) && JoinPath(path, folder, fileName);
}

// Every picture of a file skin is decoded here, or copied from the cache
// of pictures decoded before.
bool DecodePicture(const char* path, const ImageBound& bound, CImage* image, CImagingContext& imaging) {
  return SkinPictureCache().Load(path, bound, image, &imaging);
}

bool LoadImageFrom(const char* folder, const char* fileName, const ImageBound& bound, CImage* image,
                   CImagingContext& imaging) {
  char path[MAX_PATH];
  return PicturePath(path, folder, fileName) && DecodePicture(path, bound, image, imaging);
}

// The variant of a picture beside it: "name<marker>.png" for "name.png"
// ("turnoff.de@2x.png" for marker ".de@2x"); the marker goes before the
// extension of the file part, or at the end when it has none.
bool VariantName(const char* fileName, const char* marker, char (&variant)[MAX_PATH]) {
  const char* dot = nullptr;
  // Whole characters: the second byte of a double-byte one may look like
  // a backslash.
  for (const char* p = fileName; *p; p = ::CharNextA(p)) {
    if (*p == '.') dot = p;
    if (*p == '\\' || *p == '/') dot = nullptr;
  }
  const size_t stem = dot ? static_cast<size_t>(dot - fileName) : std::strlen(fileName);
  const size_t added = std::strlen(marker);
  if (stem + added + std::strlen(fileName + stem) >= MAX_PATH) return false;
  std::memcpy(variant, fileName, stem);
  std::memcpy(variant + stem, marker, added);
  CopyText(variant + stem + added, MAX_PATH - stem - added, fileName + stem);
  return true;
}

// Decodes folder + the variant when that file exists: asked first, so a
// skin without variants costs no decoding attempt.
bool LoadVariant(const char* folder, const char* fileName, const char* marker, const ImageBound& bound,
                 CImage* image, CImagingContext& imaging) {
  char variant[MAX_PATH], path[MAX_PATH];
  return VariantName(fileName, marker, variant) && PicturePath(path, folder, variant) &&
         ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && DecodePicture(path, bound, image, imaging);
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
  const bool ownLanguage = language[0] != '\0';
  const char own[] = {'.', language[0], ownLanguage ? language[1] : '\0', '\0'};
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

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

CSkinPictureLoad::CSkinPictureLoad(const char* file, UINT dpi, const char* language, CImagingContext* imaging)
    : dpi_(dpi), imaging_(imaging), background_(kImageFormatPng) {
  CopyText(file_, file);
  CopyText(folder_, file);
  KeepFolder(folder_);
  // Only two letters a-z go into a file name: nothing else can reach out of
  // the skin's folder or name another file ("deu" is no "de").
  if (language && IsLowerLetter(language[0]) && IsLowerLetter(language[1]) && language[2] == '\0')
    CopyText(language_, language);
}

CSkinPictureLoad::~CSkinPictureLoad() {
  ::InterlockedExchange(&dropped_, 1);
  WaitForAll();
}

void CSkinPictureLoad::Start() {
  if (started_) return;
  started_ = true;
  reading_ = Reading{this};
  if (readingWork_.Add(reading_)) readingWork_.Start();
}

void CSkinPictureLoad::WaitForAll() {
  // The reading first: until it is over it may add to the decodes.
  readingWork_.Wait(imaging_);
  decodingWork_.Wait(imaging_);
}

bool CSkinPictureLoad::Finish() {
  Start();
  WaitForAll();
  return described_ && decodes_[0].loaded;
}

std::unique_ptr<CImage> CSkinPictureLoad::TakePicture(int index) {
  if (index < 0 || index >= description_.buttonCount || !decodes_[index + 1].loaded) return nullptr;
  return std::move(pictures_[index]);
}

void CSkinPictureLoad::Read(CImagingContext& imaging) {
  if (dropped()) return;
  described_ = ReadSkinDescription(file_, &description_);
  if (!described_) return;
  // Entry 0 is the background, then one per button the file names.
  decodes_[0] = Decode{this, description_.background, 1, &background_, false};
  if (!decodingWork_.Add(decodes_[0])) decodes_[0](imaging);
  for (int i = 0; i < description_.buttonCount; ++i) {
    pictures_[i].reset(new (std::nothrow) CImage(kImageFormatPng));
    Decode& decode = decodes_[i + 1];
    decode = Decode{this, description_.buttons[i].picture, CSkin::kStripRows, pictures_[i].get(), false};
    if (!decodingWork_.Add(decode)) decode(imaging);
  }
  decodingWork_.Start();
}

void CSkinPictureLoad::Decode::operator()(CImagingContext& imaging) {
  // A load dropped meanwhile wants nothing more decoded.
  if (!image || load->dropped()) return;
  loaded = LoadSkinPicture(load->folder_, fileName, load->language_, load->dpi_, rows, image, imaging);
}

}  // namespace sombrel
