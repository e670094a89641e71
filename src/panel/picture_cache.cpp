#include "panel/picture_cache.h"

#include <cstring>
#include <new>

#include "ui/exclusive_lock.h"

namespace sombrel {
namespace {

CPictureCache g_skinPictures(CPictureCache::kDefaultBytes);

size_t PictureBytes(const CImage& image) {
  return static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()) * 4;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

CPictureCache& SkinPictureCache() { return g_skinPictures; }

bool CPictureCache::Load(const char* path, const ImageBound& bound, CImage* image, CImagingContext* imaging) {
  if (!image) return false;
  WIN32_FILE_ATTRIBUTE_DATA file{};
  // A path too long to keep, or one that is no plain file, is only decoded
  // (which refuses what is not a file on a disk).
  const bool keepable = path && std::strlen(path) < MAX_PATH &&
                        ::GetFileAttributesExA(path, GetFileExInfoStandard, &file) &&
                        !(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  if (!keepable) return image->Load(path, kImageFormatPng, bound, imaging);
  const Key key{(static_cast<uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow, file.ftLastWriteTime};
  if (ShareKept(path, key, bound, image)) return true;
  if (!image->Load(path, kImageFormatPng, bound, imaging)) return false;
  Keep(path, key, *image);
  return true;
}

bool CPictureCache::ShareKept(const char* path, const Key& key, const ImageBound& bound, CImage* image) {
  // Locked for the lookups and the shares only: the decodes of one skin run
  // side by side on the thread pool and must not wait for each other.
  ExclusiveLock locked(&lock_);
  Entry* entry = Find(path);
  if (!entry) return false;
  if (entry->fileSize != key.fileSize || !SameTime(entry->written, key.written)) {
    // The file changed since: what was kept of it is never shown again.
    Drop(entry);
    return false;
  }
  const CImage& kept = *entry->picture;
  if (!bound.Admits(static_cast<uint64_t>(kept.GetWidth()), static_cast<uint64_t>(kept.GetHeight()))) return false;
  kept.Share(image);
  entry->lastUse = ++clock_;
  return true;
}

void CPictureCache::Keep(const char* path, const Key& key, const CImage& decoded) {
  const size_t bytes = PictureBytes(decoded);
  if (bytes == 0 || bytes > byteLimit_) return;
  // Made before the lock is taken; dropped again should another thread
  // have kept the same file meanwhile. The picture is shared with the
  // caller, not copied: whatever the caller does to its image builds new
  // pixels of its own.
  const size_t pathBytes = std::strlen(path) + 1;
  std::unique_ptr<char[]> name(new (std::nothrow) char[pathBytes]);
  std::unique_ptr<CImage> kept(new (std::nothrow) CImage(kImageFormatPng));
  if (!name || !kept) return;
  decoded.Share(kept.get());
  std::memcpy(name.get(), path, pathBytes);
  ExclusiveLock locked(&lock_);
  if (Entry* same = Find(path)) Drop(same);
  Entry* free = nullptr;
  for (;;) {
    Entry* oldest = nullptr;
    free = nullptr;
    for (Entry& entry : entries_) {
      if (!entry.picture) {
        if (!free) free = &entry;
      } else if (!oldest || entry.lastUse < oldest->lastUse) {
        oldest = &entry;
      }
    }
    if (free && bytesKept_ + bytes <= byteLimit_) break;
    if (!oldest) return;
    Drop(oldest);
  }
  free->path = std::move(name);
  free->fileSize = key.fileSize;
  free->written = key.written;
  free->lastUse = ++clock_;
  free->bytes = bytes;
  free->picture = std::move(kept);
  bytesKept_ += bytes;
}

CPictureCache::Entry* CPictureCache::Find(const char* path) {
  for (Entry& entry : entries_) {
    if (entry.picture && std::strcmp(entry.path.get(), path) == 0) return &entry;
  }
  return nullptr;
}

void CPictureCache::Drop(Entry* entry) {
  bytesKept_ -= entry->bytes;
  entry->picture.reset();
  entry->bytes = 0;
  entry->path.reset();
}

void CPictureCache::Clear() {
  ExclusiveLock locked(&lock_);
  for (Entry& entry : entries_) {
    if (entry.picture) Drop(&entry);
  }
}

size_t CPictureCache::BytesKept() const {
  ExclusiveLock locked(&lock_);
  return bytesKept_;
}

int CPictureCache::PicturesKept() const {
  ExclusiveLock locked(&lock_);
  int count = 0;
  for (const Entry& entry : entries_) count += entry.picture ? 1 : 0;
  return count;
}

}  // namespace sombrel
