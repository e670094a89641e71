// Decoding through the Windows Imaging Component, by content, whatever the
// file is called or the caller expects.
#pragma once
#include <cstddef>
#include <memory>

#include "imaging/image_bound.h"
#include "pixel_buffer.h"

namespace sombrel {

class CImagingContext;

// Null when the data is not a decodable image, its pixels would not fit, or
// it is larger than bound (when one is given). Only a disk file is read, and
// only from the handle that was opened: a device or a pipe named like a
// file cannot be loaded. With an imaging context the decode uses what it
// keeps (on the context's thread only); without one it makes its own.
std::unique_ptr<PixelBuffer> DecodeImageFile(const char* path, const ImageBound* bound = nullptr,
                                             CImagingContext* imaging = nullptr);
std::unique_ptr<PixelBuffer> DecodeImageMemory(const void* data, size_t size, const ImageBound* bound = nullptr,
                                               CImagingContext* imaging = nullptr);

// Decodes begun in this process, decodable or not: what tells the benchmark
// and the tests that a path did not decode again.
long DecodedImageCount();

// Whether the calling thread is already in a COM apartment (its own or the
// process's implicit multithreaded one).
bool ThreadHasApartment();

}  // namespace sombrel
