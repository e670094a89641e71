// A bitmap selected into a memory DC of its own, both owned, kept by whoever
// draws from it again and again; the bitmap is taken out of the DC before
// either is deleted.
#pragma once
#include <windows.h>

#include "ui/handle.h"

namespace sombrel {

class MemoryBitmap {
 public:
  MemoryBitmap() = default;
  ~MemoryBitmap() { Reset(); }
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;

  // A bitmap compatible with reference (black to start with); false, and
  // empty, when GDI refuses it.
  bool Create(HDC reference, int width, int height);
  // Any bitmap (a DIB section, say) of that size, in a DC compatible with
  // reference (null: the screen).
  bool Adopt(UniqueBitmap bitmap, int width, int height, HDC reference = nullptr);
  void Reset();

  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  explicit operator bool() const { return dc_.get() != nullptr; }

 private:
  UniqueBitmap bitmap_;
  UniqueMemoryDc dc_;
  HGDIOBJ old_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace sombrel
