#include "settings/preview_cache.h"

#include <shlwapi.h>

#include <utility>

#include "panel/panel_picture.h"
#include "panel/skin.h"
#include "panel/skin_folders.h"
#include "settings/kept_preview.h"
#include "ui/dpi.h"
#include "ui/handle.h"
#include "ui/module_version.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

namespace sombrel {

SIZE CPreviewCache::PreviewSize(int w, int h, int aw, int ah) {
  if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return {aw > 0 ? aw : 0, ah > 0 ? ah : 0};
  // The whole skin, as large as the area lets it be: the side that meets
  // the area first fills it, the other keeps the ratio (and is never more
  // than the area, as the exact ratio is not).
  if (static_cast<LONGLONG>(w) * ah >= static_cast<LONGLONG>(h) * aw) {
    const int cy = ::MulDiv(h, aw, w);
    return {aw, cy > 0 ? cy : 1};
  }
  const int cx = ::MulDiv(w, ah, h);
  return {cx > 0 ? cx : 1, ah};
}

// The newest write among a skin's files: its folder's entries and those of
// the folders in it (pictures may sit in a subfolder). Editing a file in
// place changes its own time, not its folder's.
FILETIME CPreviewCache::SkinWritten(const char* relativePath) {
  FILETIME newest{};
  char description[MAX_PATH];
  if (!relativePath[0] || !ResolveSkinPath(relativePath, description)) return newest;
  char folder[MAX_PATH];
  CopyText(folder, description);
  ::PathRemoveFileSpecA(folder);
  // Bounded: a skin is a handful of files, a huge folder is no skin's.
  int budget = 512;
  auto scan = [&](const char* where, bool descend, auto& self) -> void {
    char pattern[MAX_PATH];
    if (!JoinPath(pattern, where, "\\*")) return;
    WIN32_FIND_DATAA found;
    UniqueFind find(::FindFirstFileA(pattern, &found));
    if (!find) return;
    do {
      if (--budget < 0) return;
      if (lstrcmpA(found.cFileName, ".") == 0 || lstrcmpA(found.cFileName, "..") == 0) continue;
      if (::CompareFileTime(&found.ftLastWriteTime, &newest) > 0) newest = found.ftLastWriteTime;
      char inner[MAX_PATH];
      if (descend && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && JoinPath(inner, where, "\\") &&
          lstrlenA(inner) + lstrlenA(found.cFileName) < MAX_PATH) {
        lstrcatA(inner, found.cFileName);
        self(inner, false, self);
      }
    } while (::FindNextFileA(find.get(), &found));
  };
  scan(folder, true, scan);
  return newest;
}

bool CPreviewCache::Show(const char* path, SIZE area, HWND window, HMODULE strings) {
  // A skin edited since its preview was made is made again.
  const FILETIME written = SkinWritten(path);
  for (int i = 0; i < kKept; ++i) {
    const Kept& kept = kept_[i];
    if (kept.image.IsValid() && kept.area.cx == area.cx && kept.area.cy == area.cy &&
        lstrcmpiA(kept.path, path) == 0 && ::CompareFileTime(&kept.written, &written) == 0) {
      if (i > 0) {
        MoveToFront(i);
        KeepShownReady();
      }
      return true;
    }
  }
  // Made in an earlier opening, or made now and kept for the next.
  const PreviewKey key{path, area, written, WindowDpi(window), strings};
  CImage made;
  if (!ShareKeptPreview(key, &made)) {
    made = Make(path, area, window, strings);
    KeepPreview(key, made);
  }
  // Only a complete new preview replaces the last good one.
  if (!made.IsValid()) return false;
  // The oldest makes room.
  MoveToFront(kKept - 1);
  Kept& front = kept_[0];
  CopyText(front.path, path);
  front.area = area;
  front.written = written;
  front.image = std::move(made);
  KeepShownReady();
  return true;
}

// A preview with see-through pixels is kept premultiplied for its paints;
// an opaque one (every preview made from a bitmap) is copied as it is.
void CPreviewCache::KeepShownReady() {
  ready_.Reset();
  if (!kept_[0].image.IsOpaque()) ready_.Create(kept_[0].image);
}

void CPreviewCache::MoveToFront(int index) {
  if (index <= 0 || index >= kKept) return;
  Kept moved = std::move(kept_[index]);
  for (int i = index; i > 0; --i) kept_[i] = std::move(kept_[i - 1]);
  kept_[0] = std::move(moved);
}

CImage CPreviewCache::Make(const char* path, SIZE area, HWND window, HMODULE strings) {
  CImage rendered(kImageFormatUnknown);
  // The skin lives only while its preview is made.
  // Made at the dialog's DPI, as the panel would be shown there, so a
  // preview that grew with the dialog is not an enlarged 96-DPI picture.
  const UINT dpi = WindowDpi(window);
  CSkin skin(imaging_);
  // In the words and letters of the panel that the dialog's texts go with.
  char language[3];
  ModuleLanguageName(strings ? strings : PluginModule(), language);
  skin.Load(path[0] ? path : nullptr, dpi, language);
  WindowDc windowDc(window);
  if (!windowDc) return rendered;
  SIZE size = {0, 0};
  // Every action, as if all were enabled, so the preview shows the whole skin.
  skin.Layout(windowDc.get(), strings, kActionFlags, &size, dpi);
  UniqueBitmap picture = CPanelPicture(skin).Render(windowDc.get(), size);
  if (!picture || !rendered.CreateFromHBITMAP(picture.get(), nullptr)) return rendered;
  const SIZE scaled = PreviewSize(size.cx, size.cy, area.cx, area.cy);
  if (!rendered.Resample(scaled.cx, scaled.cy, 0)) rendered.Destroy();
  return rendered;
}

void CPreviewCache::Paint(HDC dc, const RECT& area) const {
  const CImage& preview = shown();
  if (!preview.IsValid()) return;
  // Centred in the area it was fitted to: a skin of another shape leaves
  // even margins, and nothing is drawn beyond the area.
  const int x = area.left + (area.right - area.left - preview.GetWidth()) / 2;
  const int y = area.top + (area.bottom - area.top - preview.GetHeight()) / 2;
  SavedDcState saved(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  if (ready_.valid() && ready_.Draw(dc, x, y)) return;
  preview.DrawAlpha(dc, x, y, -1, -1, nullptr, false);
}

}  // namespace sombrel
