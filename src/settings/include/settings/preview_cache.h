// The settings dialog's previews: the panel's picture in a skin (made by
// CPanelPicture, every action laid out and every button at rest) scaled to
// fit the preview area. The last few are kept, so that moving through the
// list shows a skin seen before without decoding it again; one whose files
// were written since is made again.
#pragma once
#include <windows.h>

#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "imaging/premultiplied_image.h"
#include "settings/skin_list.h"

namespace sombrel {

class CPreviewCache {
 public:
  static constexpr int kKept = 4;

  CPreviewCache() = default;
  CPreviewCache(const CPreviewCache&) = delete;
  CPreviewCache& operator=(const CPreviewCache&) = delete;

  // Makes the preview of the skin stored as path ("" for the built-in one)
  // for an area of that size the one shown: a kept one, or one made at the
  // DPI of window (whose DC it is drawn for) with the labels of strings and
  // the pictures of its language. False, and the last good preview still
  // shown, when none can be made.
  bool Show(const char* path, SIZE area, HWND window, HMODULE strings);
  // The preview shown; invalid until one was made.
  const CImage& shown() const { return kept_[0].image; }
  // The shown preview centred in area (the dialog's client coordinates)
  // and clipped to it.
  void Paint(HDC dc, const RECT& area) const;

  // The preview's size for a skin of w x h shown in an area of aw x ah:
  // the whole skin, its ratio kept, as large as fits the area.
  static SIZE PreviewSize(int w, int h, int aw, int ah);
  // The newest write time among a skin's files; zero for the built-in one.
  static FILETIME SkinWritten(const char* relativePath);

 private:
  struct Kept {
    char path[CSkinList::kRecordSize] = "";  // relative; "" for the built-in skin
    SIZE area{};                             // the preview area it was scaled for
    FILETIME written{};                      // the skin's files' newest write then
    CImage image;
  };
  // The preview of a skin scaled for an area, made anew; invalid on failure.
  CImage Make(const char* path, SIZE area, HWND window, HMODULE strings);
  // Moves kept preview `index` to the front, where the shown one is.
  void MoveToFront(int index);
  void KeepShownReady();

  // Lent to each preview's skin, so that every decode of the cache's life
  // (the dialog's) shares one factory.
  CImagingContext imaging_;
  // Newest first; [0] is the one shown.
  Kept kept_[kKept];
  CPremultipliedImage ready_;  // kept_[0] ready to blend, unless opaque
};

}  // namespace sombrel
