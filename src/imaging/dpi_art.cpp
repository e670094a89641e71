#include "imaging/dpi_art.h"

#include <cstddef>
#include <cstdint>

#include "ui/dpi.h"
#include "ui/exclusive_lock.h"
#include "ui/plugin_module.h"

namespace sombrel {
namespace {

// The library's own pictures never change while it is loaded, and every
// panel, preview and question shows the same few again: they are kept as
// they were made for a DPI (decoded and scaled), shared with each caller.
// Only the library's own module is kept, whose resources cannot change
// under the same handle; a language module may be unloaded and another
// loaded at its address.
struct KeptArt {
  int id = 0;
  UINT dpi = 0;
  int columns = 0;
  int rows = 0;
  uint64_t lastUse = 0;
  CImage picture;
};

// Every picture the library draws, at two DPIs, fits with room to spare.
constexpr int kArtSlots = 24;
constexpr size_t kArtBytes = 4u << 20;

struct ArtStore {
  SRWLOCK lock = SRWLOCK_INIT;
  uint64_t clock = 0;
  KeptArt kept[kArtSlots];
};

ArtStore g_art;

ArtStore& Store() { return g_art; }

size_t Bytes(const CImage& image) {
  return static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()) * 4;
}

bool ShareKeptArt(int id, UINT dpi, int columns, int rows, CImage* out) {
  ArtStore& store = Store();
  ExclusiveLock locked(&store.lock);
  for (KeptArt& art : store.kept) {
    if (art.picture.IsValid() && art.id == id && art.dpi == dpi && art.columns == columns && art.rows == rows) {
      art.picture.Share(out);
      art.lastUse = ++store.clock;
      return true;
    }
  }
  return false;
}

void KeepArt(int id, UINT dpi, int columns, int rows, const CImage& made) {
  const size_t bytes = Bytes(made);
  if (bytes == 0 || bytes > kArtBytes) return;
  ArtStore& store = Store();
  ExclusiveLock locked(&store.lock);
  for (;;) {
    size_t total = 0;
    KeptArt* free = nullptr;
    KeptArt* oldest = nullptr;
    for (KeptArt& art : store.kept) {
      if (!art.picture.IsValid()) {
        if (!free) free = &art;
        continue;
      }
      // Another thread made the same picture meanwhile.
      if (art.id == id && art.dpi == dpi && art.columns == columns && art.rows == rows) return;
      total += Bytes(art.picture);
      if (!oldest || art.lastUse < oldest->lastUse) oldest = &art;
    }
    if (free && total + bytes <= kArtBytes) {
      free->id = id;
      free->dpi = dpi;
      free->columns = columns;
      free->rows = rows;
      free->lastUse = ++store.clock;
      made.Share(&free->picture);
      return;
    }
    if (!oldest) return;
    oldest->picture.Destroy();
  }
}

}  // namespace

int ArtPercent(UINT dpi) {
  if (dpi <= kBaseDpi) return 100;
  if (dpi <= kBaseDpi * 3 / 2) return 150;
  return 200;
}

namespace {

int ArtId(const ArtIds& ids, UINT dpi) {
  const int percent = ArtPercent(dpi);
  return percent == 100 ? ids.at100 : percent == 150 ? ids.at150 : ids.at200;
}

}  // namespace

bool TakeKeptArt(HMODULE module, const ArtIds& ids, UINT dpi, CImage* out, int columns, int rows) {
  return out && module && module == PluginModule() && ShareKeptArt(ArtId(ids, dpi), dpi, columns, rows, out);
}

bool LoadArt(HMODULE module, const ArtIds& ids, UINT dpi, CImage* out, int columns, int rows,
             CImagingContext* imaging) {
  if (!out) return false;
  const int percent = ArtPercent(dpi);
  const int id = ArtId(ids, dpi);
  const bool keepable = module && module == PluginModule();
  if (keepable && ShareKeptArt(id, dpi, columns, rows, out)) return true;
  if (!out->LoadPngResource(module, id, imaging)) return false;
  const UINT drawnFor = kBaseDpi * static_cast<UINT>(percent) / 100;
  if (drawnFor != dpi && columns > 0 && rows > 0) {
    const int cellWidth = ScaleBetweenDpis(out->GetWidth() / columns, drawnFor, dpi);
    const int cellHeight = ScaleBetweenDpis(out->GetHeight() / rows, drawnFor, dpi);
    // A picture that cannot be scaled is still better than none.
    if (cellWidth > 0 && cellHeight > 0) out->ScaleCells(columns, rows, cellWidth, cellHeight, imaging);
  }
  if (keepable) KeepArt(id, dpi, columns, rows, *out);
  return true;
}

void ForgetKeptArt() {
  ArtStore& store = Store();
  ExclusiveLock locked(&store.lock);
  for (KeptArt& art : store.kept) art.picture.Destroy();
}

int KeptArtCount() {
  ArtStore& store = Store();
  ExclusiveLock locked(&store.lock);
  int count = 0;
  for (const KeptArt& art : store.kept) count += art.picture.IsValid() ? 1 : 0;
  return count;
}

}  // namespace sombrel
