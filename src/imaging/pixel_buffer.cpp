#include "imaging/pixel_buffer.h"

#include <new>

namespace sombrel {

bool PixelBuffer::Fits(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0) return false;
  // Each factor alone is bounded first, so the product cannot overflow.
  if (width > kMaxImageBytes / 4 || height > kMaxImageBytes / 4) return false;
  return width * height * 4 <= kMaxImageBytes;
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
