#include "pixel_buffer.h"

#include <windows.h>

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

SharedPixels::SharedPixels(const SharedPixels& other) : buffer_(other.buffer_) {
  if (buffer_) ::InterlockedIncrement(&buffer_->holders);
}

SharedPixels& SharedPixels::operator=(const SharedPixels& other) {
  // Held first, so assigning an image its own pixels never frees them.
  PixelBuffer* held = other.buffer_;
  if (held) ::InterlockedIncrement(&held->holders);
  reset();
  buffer_ = held;
  return *this;
}

SharedPixels& SharedPixels::operator=(SharedPixels&& other) noexcept {
  if (this != &other) {
    reset();
    buffer_ = other.buffer_;
    other.buffer_ = nullptr;
  }
  return *this;
}

SharedPixels& SharedPixels::operator=(std::unique_ptr<PixelBuffer>&& filled) {
  PixelBuffer* taken = filled.release();
  reset();
  buffer_ = taken;
  return *this;
}

void SharedPixels::reset() {
  if (buffer_ && ::InterlockedDecrement(&buffer_->holders) == 0) delete buffer_;
  buffer_ = nullptr;
}

}  // namespace sombrel
