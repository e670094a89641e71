// High-quality scaling of pixel buffers, for pictures drawn at another DPI
// than their own: through the imaging component's scaler where it really
// interpolates, through a filter of our own where it does not.
#pragma once
#include <memory>

#include "pixel_buffer.h"

namespace sombrel {

class CImagingContext;

// The picture at width x height, or null when the size is empty, too large
// or memory is short. Colours are weighted by their alpha, so the invisible
// colour of a transparent pixel never bleeds into an edge; a picture with
// a transparent colour but no alpha plane comes back with one (its edges
// are then half transparent). An imaging context lends its factory.
std::unique_ptr<PixelBuffer> ScalePixels(const PixelBuffer& in, int width, int height,
                                         CImagingContext* imaging = nullptr);

// The two ways ScalePixels goes, for the tests.
// IWICBitmapScaler, high-quality cubic where the system has it, else Fant.
std::unique_ptr<PixelBuffer> ScalePixelsWithWic(const PixelBuffer& in, int width, int height,
                                                CImagingContext* imaging = nullptr);
// A tent filter as wide as a source pixel or a destination pixel, whichever
// is wider: linear interpolation when enlarging, an area average when
// reducing.
std::unique_ptr<PixelBuffer> ScalePixelsWithFilter(const PixelBuffer& in, int width, int height);
// Whether the system's scaler mixes neighbouring pixels at all. Wine's takes
// every interpolation mode for nearest neighbour, which would turn a skin
// into steps and drop whole rows of its lines. Asked once per process.
bool WicScalerInterpolates();

}  // namespace sombrel
