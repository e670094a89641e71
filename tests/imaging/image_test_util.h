// Helpers of the imaging tests: fixture paths, scratch files, and a way to
// see an image's pixels (through the premultiplied bitmap it draws with).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "support/owners.h"

namespace imaging_test {

// Resource ids of image_test.rc.
constexpr int kRgbaPngResource = 9601;
constexpr int kJpegAsPngResource = 9602;
constexpr int kTextAsPngResource = 9603;
constexpr int kRgbaRcDataResource = 9604;
constexpr int kMissingResource = 9699;

// A file beside the test executable, in imaging_fixtures\.
std::string Fixture(const char* name);
std::vector<uint8_t> ReadFile(const std::string& path);

using testing_support::TempFile;

// An image of straight-alpha pixels 0xAARRGGBB, top-down rows, made by
// writing a PNG with WIC and loading it.
bool MakeImage(sombrel::CImage* image, int width, int height, const std::vector<uint32_t>& argb);

// The pixels of CreatePremultipliedBitmap, top-down, 0xAARRGGBB.
struct Premultiplied {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};
Premultiplied PixelsOf(const sombrel::CImage& image);

// Every channel, alpha included, within tolerance.
bool NearArgb(uint32_t a, uint32_t b, int tolerance);

}  // namespace imaging_test
