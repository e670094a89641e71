// One skin of the shutdown panel: a background, one image button per action
// and one for Cancel, and (built-in skin only) a label under each action.
// Coordinates are the panel's client pixels, origin at the background's
// top-left corner, at the DPI the skin was loaded and laid out for: every
// size given for 96 DPI (the built-in layout's, a description file's points
// and pictures) is scaled to it.
#pragma once
#include <windows.h>

#include <memory>

#include "imaging/dpi_art.h"
#include "imaging/image.h"
#include "power/shutdown_action.h"
#include "ui/dpi.h"
#include "ui/handle.h"

namespace sombrel {

// Rows of every button strip, from the top.
enum ButtonState : int {
  kStateNormal = 0,
  kStatePressed = 1,
  kStateHot = 2,
};

struct SkinButton {
  RECT rect;       // right and bottom exclusive
  DWORD action;    // a ShutdownAction flag: one of the six, or Cancel
  RECT labelRect;  // empty in file skins and for Cancel
  std::unique_ptr<CImage> image;  // the three-row strip
};

class CSkinPictureLoad;

class CSkin {
 public:
  static constexpr int kMaxButtons = kPanelButtonCount;
  // Rows of a button strip: the three states.
  static constexpr int kStripRows = 3;

  // The skin decodes and blends in an imaging context of its own, made on
  // the thread that makes the skin, which is the thread that uses it...
  CSkin();
  // ...or in its owner's, which outlives the skin and lives on its thread
  // (a dialog that makes one skin after another shares one factory).
  explicit CSkin(CImagingContext& imaging);
  virtual ~CSkin();
  CSkin(const CSkin&) = delete;
  CSkin& operator=(const CSkin&) = delete;

  // name: the description file relative to a skins folder
  // ("Folder\sombrelskin.ini", see skin_folders.h); null selects the built-in skin, as
  // does any skin that cannot be loaded. A file skin's pictures and points
  // are made for dpi: beyond 96 DPI a picture "name@2x.png" beside
  // "name.png" is taken when there is one, drawn for 192 DPI. language
  // (two letters: the resource module's, see ModuleLanguageName; null or
  // empty for none) picks the variants drawn in that language's words and
  // key letters, "name.<language>.png" and "name.<language>@2x.png", where
  // the skin has them.
  void Load(const char* name, UINT dpi = kBaseDpi, const char* language = nullptr);
  // Load, with a file skin's description read and its pictures decoded on
  // the thread pool meanwhile: the skin is not to be used before Layout,
  // which waits for them. Load, Clear and the skin's end drop them instead,
  // waiting only for the decodes already under way.
  void StartLoading(const char* name, UINT dpi = kBaseDpi, const char* language = nullptr);
  void ResetToBuiltIn();
  void Clear();

  // Builds the built-in skin's buttons for the action set at dpi, measuring
  // labels on dc, in one row or, when that row would make the panel wider
  // than the screen, in two (see builtin_layout.h); a file skin keeps its
  // buttons (loaded again when it was loaded for another DPI). *size is the
  // panel's size.
  void Layout(HDC dc, HMODULE stringModule, DWORD actions, SIZE* size, UINT dpi = kBaseDpi);

  bool GetButtonRect(DWORD action, RECT* rect) const;
  void DrawBackground(HDC dc, const RECT& rect) const;
  // A file skin's button shows its part of the background beneath it.
  void DrawButton(HDC dc, DWORD action, int state, int x, int y) const;
  // Only the strip's row of that state, blended into dest (stretched when
  // dest is not the row's size), over whatever dc already shows there.
  void DrawButtonRow(HDC dc, DWORD action, int state, const RECT& dest) const;
  void DrawLabel(HDC dc, DWORD action) const;
  // The labels of those actions, in the panel's order, with one font.
  void DrawLabels(HDC dc, DWORD actions) const;

  // The labels' 9-point font at dpi.
  static UniqueFont CreateLabelFont(UINT dpi = kBaseDpi);

  bool isBuiltIn() const { return isBuiltIn_; }
  // The DPI the skin's pictures and places are for.
  UINT dpi() const { return dpi_; }
  HMODULE stringModule() const { return stringModule_; }
  const CImage& background() const { return background_; }
  // The first record with that action, or null.
  const SkinButton* FindButton(DWORD action) const;
  const SkinButton& button(int index) const { return buttons_[index]; }

 private:
  SkinButton* NextFreeButton();
  // Takes over what a load under way decoded and places its buttons; the
  // built-in skin when it has no background.
  void FinishLoading();
  void LayoutBuiltIn(HDC dc, DWORD actions, SIZE* size, const CImage& sheet, std::unique_ptr<CImage> cancel);
  void DrawLabelWith(HDC dc, HFONT font, DWORD action) const;

  // Nothing below ends before the context: the skin's end waits for its
  // loads before any member goes.
  std::unique_ptr<CImagingContext> own_;
  CImagingContext* const imaging_;  // own_'s or the owner's; null: none could be made
  CImage background_;
  bool isBuiltIn_ = true;
  UINT dpi_ = kBaseDpi;
  // A file skin's description file, to load it again at another DPI.
  char name_[MAX_PATH] = "";
  char language_[3] = "";
  SkinButton buttons_[kMaxButtons] = {};
  HMODULE stringModule_ = nullptr;
  // Kept decoded from Layout until Clear: the built-in caption and logo.
  static const ArtIds kCaptionArt;
  static const ArtIds kLogoArt;
  CImage caption_;
  CImage logo_;
  // A file skin's pictures being decoded, from StartLoading until Layout
  // (or Load, Clear, the skin's end) takes or drops them.
  std::unique_ptr<CSkinPictureLoad> loading_;
};

}  // namespace sombrel
