// A memory DC with a 32-bit top-down DIB section selected, cleared to zero:
// what the cases draw into, and whose pixels they check.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/handle.h"

namespace bench {

class DibSurface {
 public:
  DibSurface(int width, int height);
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  bool valid() const { return bits_ != nullptr; }
  HDC dc() const { return dc_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels that are no longer zero.
  int CountPainted() const;
  void Clear();

 private:
  int width_;
  int height_;
  sombrel::UniqueMemoryDc dc_;
  sombrel::UniqueBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

}  // namespace bench
