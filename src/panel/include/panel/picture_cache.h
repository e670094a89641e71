// A file skin's pictures kept decoded between panel openings: a user opens
// the same panel again and again, and decoding its pictures was most of
// each opening.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/image.h"
#include "imaging/image_bound.h"

namespace sombrel {

class CPictureCache {
 public:
  // Room for one skin of eight pictures drawn for 192 DPI (about 3.6 MB).
  static constexpr size_t kDefaultBytes = 4u << 20;
  static constexpr int kSlots = 16;

  explicit constexpr CPictureCache(size_t byteLimit) : byteLimit_(byteLimit) {}
  CPictureCache(const CPictureCache&) = delete;
  CPictureCache& operator=(const CPictureCache&) = delete;

  // Decodes the file at path into *image (refusing, as CImage::Load does, a
  // picture beyond bound), or gives it the picture decoded from the
  // same file before: same path, size and last write, so a skin edited on
  // disk decodes again. The pixels are shared, not copied (CImage::Share):
  // the caller may change its image, which never reaches the kept one. The least
  // recently used pictures go when the kept ones would pass the byte limit;
  // one larger than the limit is never kept.
  // A decode runs in `imaging` when one is given (CImage::Load).
  bool Load(const char* path, const ImageBound& bound, CImage* image, CImagingContext* imaging = nullptr);

  // Frees every picture kept.
  void Clear();
  size_t BytesKept() const;
  int PicturesKept() const;

 private:
  // The paths live on the heap: the process-wide cache is then a few
  // hundred bytes of the library's data, not kilobytes.
  struct Entry {
    std::unique_ptr<char[]> path;
    uint64_t fileSize = 0;
    FILETIME written{};
    uint64_t lastUse = 0;
    size_t bytes = 0;
    std::unique_ptr<CImage> picture;
  };
  struct Key {
    uint64_t fileSize;
    FILETIME written;
  };

  bool ShareKept(const char* path, const Key& key, const ImageBound& bound, CImage* image);
  void Keep(const char* path, const Key& key, const CImage& decoded);
  Entry* Find(const char* path);
  void Drop(Entry* entry);

  const size_t byteLimit_;
  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  size_t bytesKept_ = 0;
  uint64_t clock_ = 0;
  Entry entries_[kSlots];
};

// The one every skin of the process decodes its files through; emptied when
// the library unloads.
CPictureCache& SkinPictureCache();

}  // namespace sombrel
