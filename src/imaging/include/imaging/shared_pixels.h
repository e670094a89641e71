// The pixels of an image, shared by every image that holds them. No image
// ever writes its pixels in place: each change builds a new buffer and
// replaces its own handle, so a copy is only made where a picture really
// changes, and images on different threads may hold the same buffer.
#pragma once
#include <cstddef>
#include <memory>

namespace sombrel {

struct PixelBuffer;

class SharedPixels {
 public:
  SharedPixels() = default;
  ~SharedPixels() { reset(); }
  SharedPixels(const SharedPixels& other);
  SharedPixels& operator=(const SharedPixels& other);
  SharedPixels(SharedPixels&& other) noexcept : buffer_(other.buffer_) { other.buffer_ = nullptr; }
  SharedPixels& operator=(SharedPixels&& other) noexcept;
  // Takes a freshly filled buffer (or null) over.
  SharedPixels& operator=(std::unique_ptr<PixelBuffer>&& filled);

  void reset();
  const PixelBuffer* get() const { return buffer_; }
  const PixelBuffer& operator*() const { return *buffer_; }
  const PixelBuffer* operator->() const { return buffer_; }
  explicit operator bool() const { return buffer_ != nullptr; }
  bool operator!=(std::nullptr_t) const { return buffer_ != nullptr; }

 private:
  PixelBuffer* buffer_ = nullptr;
};

}  // namespace sombrel
