#include "ui/memory_bitmap.h"

#include <utility>

namespace sombrel {

bool MemoryBitmap::Create(HDC reference, int width, int height) {
  Reset();
  if (!reference || width <= 0 || height <= 0) return false;
  return Adopt(UniqueBitmap(::CreateCompatibleBitmap(reference, width, height)), width, height, reference);
}

bool MemoryBitmap::Adopt(UniqueBitmap bitmap, int width, int height, HDC reference) {
  Reset();
  if (!bitmap) return false;
  UniqueMemoryDc dc(::CreateCompatibleDC(reference));
  if (!dc) return false;
  old_ = ::SelectObject(dc.get(), bitmap.get());
  if (!old_) return false;
  bitmap_ = std::move(bitmap);
  dc_ = std::move(dc);
  width_ = width;
  height_ = height;
  return true;
}

void MemoryBitmap::Reset() {
  if (dc_ && old_) ::SelectObject(dc_.get(), old_);
  old_ = nullptr;
  dc_.reset();
  bitmap_.reset();
  width_ = height_ = 0;
}

}  // namespace sombrel
