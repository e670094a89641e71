#include "imaging/image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "pixel_buffer.h"
#include "pixel_scaler.h"
#include "wic_decoder.h"
#include "ui/handle.h"

namespace sombrel {

// The format code is only what the caller expects; data is decoded by what it is.
CImage::CImage(int /*format*/) {}
CImage::~CImage() = default;
CImage::CImage(CImage&& other) noexcept = default;
CImage& CImage::operator=(CImage&& other) noexcept = default;

bool CImage::Load(const char* path, int /*format*/) {
  pixels_ = DecodeImageFile(path);
  return IsValid();
}

bool CImage::Load(const char* path, int /*format*/, const ImageBound& bound, CImagingContext* imaging) {
  pixels_ = DecodeImageFile(path, &bound, imaging);
  return IsValid();
}

bool CImage::LoadResource(HRSRC resource, int /*format*/, HMODULE module, CImagingContext* imaging) {
  pixels_.reset();
  if (!resource) return false;
  HGLOBAL handle = ::LoadResource(module, resource);
  const void* data = handle ? ::LockResource(handle) : nullptr;
  DWORD size = ::SizeofResource(module, resource);
  if (!data || size == 0) return false;
  pixels_ = DecodeImageMemory(data, size, nullptr, imaging);
  return IsValid();
}

bool CImage::LoadPngResource(HMODULE module, int id, CImagingContext* imaging) {
  return LoadResource(::FindResourceA(module, MAKEINTRESOURCEA(id), "PNG"), kImageFormatPng, module, imaging);
}

int CImage::GetWidth() const { return pixels_ ? pixels_->width : 0; }
int CImage::GetHeight() const { return pixels_ ? pixels_->height : 0; }
bool CImage::IsValid() const { return pixels_ != nullptr; }
bool CImage::IsOpaque() const { return pixels_ && pixels_->opaque; }
void CImage::Destroy() { pixels_.reset(); }

void CImage::Share(CImage* dest) const {
  if (dest) dest->pixels_ = pixels_;
}

bool CImage::Crop(int left, int top, int right, int bottom, CImage* dest) const {
  if (!dest) return false;
  std::unique_ptr<PixelBuffer> part;
  if (pixels_) {
    // Clamping first keeps every difference below within int.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, pixels_->width);
    bottom = std::min(bottom, pixels_->height);
    if (left == 0 && top == 0 && right == pixels_->width && bottom == pixels_->height) {
      Share(dest);
      return true;
    }
    if (left < right && top < bottom) part = PixelBuffer::Allocate(right - left, bottom - top);
  }
  if (part) {
    part->hasAlpha = pixels_->hasAlpha;
    for (int y = 0; y < part->height; ++y)
      std::memcpy(part->Row(y), pixels_->Row(top + y) + static_cast<size_t>(left) * 4, part->stride());
    if (pixels_->opaque) {
      part->opaque = true;
    } else {
      part->MarkOpacity();
    }
  }
  // Built aside first, so cropping an image into itself reads intact pixels;
  // a failed crop leaves nothing stale behind in dest.
  dest->pixels_ = std::move(part);
  return dest->IsValid();
}

bool CImage::Crop(const RECT& rect, CImage* dest) const {
  return Crop(rect.left, rect.top, rect.right, rect.bottom, dest);
}

bool CImage::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE /*palette*/) {
  pixels_.reset();
  BITMAP info{};
  if (!bitmap || ::GetObjectA(bitmap, sizeof(info), &info) != sizeof(info)) return false;
  int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  std::unique_ptr<PixelBuffer> pixels = PixelBuffer::Allocate(info.bmWidth > 0 ? info.bmWidth : 0, height);
  if (!pixels) return false;

  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(request.bmiHeader);
  request.bmiHeader.biWidth = pixels->width;
  request.bmiHeader.biHeight = -pixels->height;  // top-down, as the buffer
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  WindowDc screen(nullptr);
  // Anything but the full number of rows counts as failure, so a partly filled buffer is never
  // kept.
  if (!screen || ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(pixels->height), pixels->bgra.get(),
                             &request, DIB_RGB_COLORS) != pixels->height)
    return false;
  // GDI leaves the fourth byte undefined; a bitmap has no transparency.
  uint8_t* p = pixels->bgra.get();
  for (size_t i = 3; i < pixels->size(); i += 4) p[i] = 255;
  pixels->hasAlpha = false;
  pixels->opaque = true;
  pixels_ = std::move(pixels);
  return true;
}

namespace {

// Where a destination pixel centre falls in the source, as the two source
// pixels around it and the weight of the second.
struct Tap {
  int first;
  int second;
  float weight;
};

// Enlarging 2 pixels to 4 gives a scale of 0.5. Destination pixel 1 falls at 0.25, so it takes
// pixel 0 with weight 0.75 and pixel 1 with 0.25. Pixel 0 would fall at -0.25 and is clamped to 0.
void MakeTaps(int source, int dest, Tap* taps) {
  float scale = static_cast<float>(source) / static_cast<float>(dest);
  for (int i = 0; i < dest; ++i) {
    float at = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
    at = std::min(std::max(at, 0.0f), static_cast<float>(source - 1));
    int first = static_cast<int>(at);
    // At the last source pixel both taps name that same pixel, which keeps the second from reading
    // past the edge.
    taps[i] = {first, std::min(first + 1, source - 1), at - static_cast<float>(first)};
  }
}

// Adding a half before the cast rounds to nearest: 127.6 becomes 128. The clamp keeps values
// outside 0 to 255 from wrapping.
uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::min(std::max(value + 0.5f, 0.0f), 255.0f));
}

}  // namespace

// Blends the four nearest source pixels for each destination pixel. Only mode 0 is accepted, and
// an unchanged size succeeds without touching the pixels.
bool CImage::Resample(int width, int height, int mode) {
  if (!pixels_ || mode != 0 || width <= 0 || height <= 0) return false;
  if (width == pixels_->width && height == pixels_->height) return true;
  std::unique_ptr<PixelBuffer> out = PixelBuffer::Allocate(width, height);
  // Column and row positions do not depend on each other, so each set is worked out once and
  // reused for the whole picture.
  std::unique_ptr<Tap[]> xs(new (std::nothrow) Tap[width]);
  std::unique_ptr<Tap[]> ys(new (std::nothrow) Tap[height]);
  if (!out || !xs || !ys) return false;
  MakeTaps(pixels_->width, width, xs.get());
  MakeTaps(pixels_->height, height, ys.get());

  const PixelBuffer& in = *pixels_;
  for (int y = 0; y < height; ++y) {
    const uint8_t* rows[2] = {in.Row(ys[y].first), in.Row(ys[y].second)};
    float wy[2] = {1.0f - ys[y].weight, ys[y].weight};
    uint8_t* dst = out->Row(y);
    for (int x = 0; x < width; ++x, dst += 4) {
      size_t cols[2] = {static_cast<size_t>(xs[x].first) * 4, static_cast<size_t>(xs[x].second) * 4};
      float wx[2] = {1.0f - xs[x].weight, xs[x].weight};
      // Colours are weighted by their alpha, so the invisible colour of a
      // transparent neighbour does not bleed into the edge of a shape.
      float alpha = 0, plain[3] = {}, weighted[3] = {};
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          const uint8_t* s = rows[j] + cols[i];
          float w = wy[j] * wx[i];
          float wa = w * s[3];
          alpha += wa;
          for (int c = 0; c < 3; ++c) {
            plain[c] += w * s[c];
            weighted[c] += wa * s[c];
          }
        }
      }
      // Halfway between an opaque pixel of value 255 and a transparent one of value 0, alpha sums
      // to 127.5 and the colour stays 255 instead of falling to 128. Where alpha sums to zero the
      // plain mean is used, which avoids dividing by zero.
      for (int c = 0; c < 3; ++c) dst[c] = ToByte(alpha > 0 ? weighted[c] / alpha : plain[c]);
      dst[3] = ToByte(alpha);
    }
  }
  out->hasAlpha = in.hasAlpha;
  // Full alpha everywhere weighs to full alpha again.
  out->opaque = in.opaque;
  // The reference in points into the old buffer, so the swap has to come after its last use.
  pixels_ = std::move(out);
  return true;
}

bool CImage::ScaleCells(int columns, int rows, int cellWidth, int cellHeight, CImagingContext* imaging) {
  if (!pixels_ || columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0) return false;
  const PixelBuffer& in = *pixels_;
  const int fromWidth = in.width / columns;
  const int fromHeight = in.height / rows;
  if (fromWidth <= 0 || fromHeight <= 0) return false;
  const long long width = static_cast<long long>(columns) * cellWidth;
  const long long height = static_cast<long long>(rows) * cellHeight;
  if (width > INT_MAX || height > INT_MAX) return false;
  if (fromWidth == cellWidth && fromHeight == cellHeight && in.width == width && in.height == height) return true;
  std::unique_ptr<PixelBuffer> out = PixelBuffer::Allocate(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
  std::unique_ptr<PixelBuffer> cell = PixelBuffer::Allocate(static_cast<uint64_t>(fromWidth), static_cast<uint64_t>(fromHeight));
  if (!out || !cell) return false;
  cell->hasAlpha = in.hasAlpha;
  out->hasAlpha = in.hasAlpha;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      for (int y = 0; y < fromHeight; ++y)
        std::memcpy(cell->Row(y), in.Row(r * fromHeight + y) + static_cast<size_t>(c) * fromWidth * 4, cell->stride());
      std::unique_ptr<PixelBuffer> scaled = ScalePixels(*cell, cellWidth, cellHeight, imaging);
      if (!scaled) return false;
      if (scaled->hasAlpha) out->hasAlpha = true;
      for (int y = 0; y < cellHeight; ++y)
        std::memcpy(out->Row(r * cellHeight + y) + static_cast<size_t>(c) * cellWidth * 4, scaled->Row(y),
                    scaled->stride());
    }
  }
  pixels_ = std::move(out);
  return true;
}

}  // namespace sombrel
