// The largest picture a caller takes, in pixels in each direction, within
// the bytes any image may hold (pixel_buffer.h). A larger one is refused
// from its header, before a pixel is decoded or allocated.
#pragma once
#include <cstdint>

namespace sombrel {

struct ImageBound {
  uint64_t width;
  uint64_t height;

  bool Admits(uint64_t pictureWidth, uint64_t pictureHeight) const {
    return pictureWidth <= width && pictureHeight <= height;
  }
};

}  // namespace sombrel
