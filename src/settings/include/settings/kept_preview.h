// The settings dialog's skin previews kept between its openings: the dialog
// opens on the skin in use, whose preview (laid out, drawn with its labels
// and scaled) is most of the opening's own work, and nothing in it changes
// while the skin's files, the DPI and the texts stay the same.
#pragma once
#include <windows.h>

#include "imaging/image.h"

namespace sombrel {

// What a preview was made from. The texts are those of a module: its handle
// and its language, so a module of another language loaded at the same
// address is not mistaken for the one before.
struct PreviewKey {
  const char* path;  // the skin's stored path; "" for the built-in skin
  SIZE area;         // the preview area it is scaled for
  FILETIME written;  // the skin's files' newest write
  UINT dpi;
  HMODULE texts;
};

// The preview made for the same key before, shared (CImage::Share); false
// when none is kept.
bool ShareKeptPreview(const PreviewKey& key, CImage* preview);
// Keeps a preview just made (the least recently used goes); an invalid one,
// or one whose path is too long to keep, is not kept.
void KeepPreview(const PreviewKey& key, const CImage& preview);
// Frees every kept preview (when the library unloads).
void ForgetKeptPreviews();

}  // namespace sombrel
