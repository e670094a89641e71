// The pixels behind a CImage: top-down rows of 32-bit BGRA, straight alpha.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/shared_pixels.h"

namespace sombrel {

// The largest pixel buffer any image may hold. The plug-in's pictures are a
// few hundred pixels wide; 256 MiB still admits 8192 x 8192, while a file
// whose header claims far more is refused before anything is allocated, so a
// hostile picture cannot exhaust the host's address space.
constexpr uint64_t kMaxImageBytes = 256ull << 20;

struct PixelBuffer {
  int width = 0;
  int height = 0;
  // Whether the source had an alpha plane. Without one, the alpha bytes only
  // mark a transparent colour (0) against everything else (opaque).
  bool hasAlpha = false;
  // No pixel is see-through at all: it blends as a copy of itself. Set by
  // whoever fills the buffer (MarkOpacity), false when not known.
  bool opaque = false;
  std::unique_ptr<uint8_t[]> bgra;
  // The images holding this buffer (SharedPixels); one while it is filled.
  mutable volatile LONG holders = 1;

  size_t stride() const { return static_cast<size_t>(width) * 4; }
  size_t size() const { return stride() * static_cast<size_t>(height); }
  uint8_t* Row(int y) { return bgra.get() + stride() * static_cast<size_t>(y); }
  const uint8_t* Row(int y) const { return bgra.get() + stride() * static_cast<size_t>(y); }

  // Sets `opaque` from the pixels.
  void MarkOpacity();

  // True when width x height pixels are at least one and fit kMaxImageBytes;
  // computed in 64 bits so that no product can wrap.
  static bool Fits(uint64_t width, uint64_t height);
  // Null when the size does not fit or memory is short; never throws.
  static std::unique_ptr<PixelBuffer> Allocate(uint64_t width, uint64_t height);
};

}  // namespace sombrel
