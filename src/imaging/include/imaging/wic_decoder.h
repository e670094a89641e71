// Decoding through the Windows Imaging Component, by content, whatever the
// file is called or the caller expects.
#pragma once
#include <cstddef>
#include <memory>

#include "imaging/pixel_buffer.h"

namespace sombrel {

// Null when the data is not a decodable image or its pixels would not fit.
std::unique_ptr<PixelBuffer> DecodeImageFile(const char* path);
std::unique_ptr<PixelBuffer> DecodeImageMemory(const void* data, size_t size);

}  // namespace sombrel
