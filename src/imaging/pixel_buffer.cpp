#include "pixel_buffer.h"

#include <new>

namespace sombrel {

bool PixelBuffer::Fits(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0) return false;
  // Each factor alone is bounded first, so the product cannot overflow.
  if (width > kMaxImageBytes / 4 || height > kMaxImageBytes / 4) return false;
  return width * height * 4 <= kMaxImageBytes;
}

void PixelBuffer::MarkOpacity() {
  // With an alpha plane every alpha must be full; without one only the
  // transparent colour (alpha 0) is see-through.
  const uint8_t* p = bgra.get();
  const size_t bytes = size();
  opaque = true;
  for (size_t i = 3; i < bytes; i += 4) {
    if (hasAlpha ? p[i] != 255 : p[i] == 0) {
      opaque = false;
      return;
    }
  }
}

std::unique_ptr<PixelBuffer> PixelBuffer::Allocate(uint64_t width, uint64_t height) {
  if (!Fits(width, height)) return nullptr;
  std::unique_ptr<PixelBuffer> buffer(new (std::nothrow) PixelBuffer);
  if (!buffer) return nullptr;
  buffer->width = static_cast<int>(width);
  buffer->height = static_cast<int>(height);
  buffer->bgra.reset(new (std::nothrow) uint8_t[buffer->size()]);
  if (!buffer->bgra) return nullptr;
  return buffer;
}

}  // namespace sombrel
