/*
 * Keeps a few finished previews in one module-wide store, so that a later request with an equal
 * key shares the image instead of rendering it again. A caller tries ShareKeptPreview first and,
 * on false, renders and hands the result to KeepPreview. One lock guards the slots and the clock
 * that orders their use.
 */
#include "settings/kept_preview.h"

#include <cstdint>

#include "ui/exclusive_lock.h"
#include "ui/module_version.h"

namespace sombrel {
namespace {

// As many as a dialog keeps of the skins seen in it; each a few ten KB.
constexpr int kKept = 4;

struct Kept {
  char path[MAX_PATH + 1] = "";
  SIZE area{};
  FILETIME written{};
  UINT dpi = 0;
  HMODULE texts = nullptr;
  char language[3] = "";
  uint64_t lastUse = 0;
  CImage preview;
};

struct Store {
  SRWLOCK lock = SRWLOCK_INIT;
  uint64_t clock = 0;
  Kept kept[kKept];
};

Store g_previews;

bool Fits(const char* path) { return path && lstrlenA(path) <= MAX_PATH; }

// A module handle can return for another module after an unload, so the language is compared too.
bool Same(const Kept& kept, const PreviewKey& key, const char (&language)[3]) {
  return kept.preview.IsValid() && kept.area.cx == key.area.cx && kept.area.cy == key.area.cy &&
         kept.dpi == key.dpi && kept.texts == key.texts && lstrcmpA(kept.language, language) == 0 &&
         ::CompareFileTime(&kept.written, &key.written) == 0 && lstrcmpiA(kept.path, key.path) == 0;
}

void LanguageOf(HMODULE texts, char (&language)[3]) {
  language[0] = '\0';
  if (texts) ModuleLanguageName(texts, language);
}

}  // namespace

bool ShareKeptPreview(const PreviewKey& key, CImage* preview) {
  if (!preview || !Fits(key.path)) return false;
  char language[3];
  LanguageOf(key.texts, language);
  ExclusiveLock locked(&g_previews.lock);
  for (Kept& kept : g_previews.kept) {
    if (!Same(kept, key, language)) continue;
    kept.preview.Share(preview);
    kept.lastUse = ++g_previews.clock;
    return true;
  }
  return false;
}

void KeepPreview(const PreviewKey& key, const CImage& preview) {
  if (!preview.IsValid() || !Fits(key.path)) return;
  char language[3];
  LanguageOf(key.texts, language);
  ExclusiveLock locked(&g_previews.lock);
  // A free slot, or else the least recently used.
  Kept* slot = nullptr;
  for (Kept& kept : g_previews.kept) {
    // Another thread may have kept the same preview since the caller's miss.
    if (Same(kept, key, language)) return;
    // With all four valid and lastUse 5, 3, 9, 4, the second slot goes; once a free slot is found,
    // it stays chosen.
    const bool better = !slot || (slot->preview.IsValid() && (!kept.preview.IsValid() || kept.lastUse < slot->lastUse));
    if (better) slot = &kept;
  }
  lstrcpynA(slot->path, key.path, sizeof(slot->path));
  slot->area = key.area;
  slot->written = key.written;
  slot->dpi = key.dpi;
  slot->texts = key.texts;
  lstrcpynA(slot->language, language, sizeof(slot->language));
  slot->lastUse = ++g_previews.clock;
  preview.Share(&slot->preview);
}

void ForgetKeptPreviews() {
  ExclusiveLock locked(&g_previews.lock);
  // A slot without a valid image counts as free, so its other fields can stay.
  for (Kept& kept : g_previews.kept) kept.preview.Destroy();
}

}  // namespace sombrel
