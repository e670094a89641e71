/*
 * Turns lists of 0xAARRGGBB values into loaded images and images back into such lists, so tests
 * can compare pixels as plain numbers. The way in runs through a temporary PNG and the image's own
 * loader; the way out reads the premultiplied bitmap, so half-transparent pixels return with
 * darker colour channels than they went in with.
 */
#include "imaging/image_test_util.h"

#include <cstdio>
#include <cstdlib>

#include "support/screen.h"
#include "ui/handle.h"

namespace imaging_test {

std::string Fixture(const char* name) {
  char exe[MAX_PATH] = {};
  DWORD n = ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string dir(exe, n);
  // The separator itself stays: "C:\b\t.exe" becomes "C:\b\". With no separator, npos + 1 wraps to
  // 0 and the whole string is erased.
  dir.erase(dir.find_last_of("\\/") + 1);
  return dir + "imaging_fixtures\\" + name;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

bool MakeImage(sombrel::CImage* image, int width, int height, const std::vector<uint32_t>& argb) {
  char dir[MAX_PATH] = {}, name[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, dir);
  ::GetTempFileNameA(dir, "img", 0, name);
  testing_support::Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.bgra = argb;
  // The load is tried only after a successful save, and the file is deleted once both are over,
  // whatever the result.
  bool ok = testing_support::SavePng(pixels, name) && image->Load(name);
  ::DeleteFileA(name);
  return ok;
}

Premultiplied PixelsOf(const sombrel::CImage& image) {
  Premultiplied out;
  sombrel::UniqueBitmap bitmap(image.CreatePremultipliedBitmap());
  DIBSECTION dib{};
  // GetObject fills a whole DIBSECTION only for a DIB section; other bitmaps give a smaller size
  // and end here with an empty result.
  if (!bitmap || ::GetObjectA(bitmap.get(), sizeof(dib), &dib) != sizeof(dib) || !dib.dsBm.bmBits) return out;
  out.width = dib.dsBmih.biWidth;
  out.height = std::abs(dib.dsBmih.biHeight);
  const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  bool bottom_up = dib.dsBmih.biHeight > 0;
  for (int y = 0; y < out.height; ++y) {
    // A positive biHeight means the bottom row is stored first: at height 3, y = 0 reads row 2.
    int row = bottom_up ? out.height - 1 - y : y;
    for (int x = 0; x < out.width; ++x)
      out.argb[static_cast<size_t>(y) * out.width + x] = bits[static_cast<size_t>(row) * out.width + x];
  }
  return out;
}

bool NearArgb(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace imaging_test
