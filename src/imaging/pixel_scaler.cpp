#include "pixel_scaler.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "wic_factory.h"

using Microsoft::WRL::ComPtr;

namespace sombrel {
namespace {

// WICBitmapInterpolationModeHighQualityCubic, from Windows 10 on; older
// headers do not name it.
constexpr WICBitmapInterpolationMode kHighQualityCubic = static_cast<WICBitmapInterpolationMode>(4);

// Without an alpha plane only the transparent colour (alpha 0) is see-through.
uint8_t EffectiveAlpha(const PixelBuffer& in, uint8_t alpha) {
  // With no alpha plane a stored alpha of 7 counts as 255; only 0 stays see-through.
  return in.hasAlpha ? alpha : (alpha == 0 ? 0 : 255);
}

bool HasTransparency(const PixelBuffer& in) {
  const uint8_t* p = in.bgra.get();
  for (size_t i = 3; i < in.size(); i += 4) {
    if (EffectiveAlpha(in, p[i]) != 255) return true;
  }
  return false;
}

// Multiplies colour by effective alpha, rounded to nearest: 200 at alpha 128 becomes 100. Colour
// under alpha 0 becomes 0 and so adds nothing to its neighbours when they are mixed.
std::unique_ptr<PixelBuffer> Premultiplied(const PixelBuffer& in) {
  std::unique_ptr<PixelBuffer> out = PixelBuffer::Allocate(in.width, in.height);
  if (!out) return nullptr;
  const uint8_t* s = in.bgra.get();
  uint8_t* d = out->bgra.get();
  for (size_t i = 0; i < in.size(); i += 4) {
    const unsigned a = EffectiveAlpha(in, s[i + 3]);
    for (int c = 0; c < 3; ++c) d[i + c] = static_cast<uint8_t>((s[i + c] * a + 127) / 255);
    d[i + 3] = static_cast<uint8_t>(a);
  }
  return out;
}

// Inverse of Premultiplied, within rounding: 100 at alpha 128 comes back as 199 where 200 went in.
// Alpha 0 gives black, which also avoids dividing by zero.
void Unpremultiply(PixelBuffer* pixels) {
  uint8_t* p = pixels->bgra.get();
  for (size_t i = 0; i < pixels->size(); i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c) {
      // A filter may overshoot the alpha it gives a pixel; colour stays
      // within it.
      const unsigned v = std::min<unsigned>(p[i + c], a);
      // Without the limit above, 130 at alpha 128 would give 259 and wrap to 3 in a byte; with it
      // the quotient cannot pass 255.
      p[i + c] = a ? static_cast<uint8_t>((v * 255 + a / 2) / a) : 0;
    }
  }
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && PixelBuffer::Fits(static_cast<uint64_t>(width), static_cast<uint64_t>(height));
}

// The result's alpha is real alpha once a transparent colour's edges have
// been mixed.
void FinishResult(const PixelBuffer& in, PixelBuffer* out) {
  Unpremultiply(out);
  // Asked of the source, not the result: a picture without an alpha plane and without a
  // transparent colour stays without a plane.
  out->hasAlpha = in.hasAlpha || HasTransparency(in);
}

std::unique_ptr<PixelBuffer> ScalePremultipliedWithWic(IWICImagingFactory* factory, PixelBuffer& source, int width,
                                                      int height) {
  ComPtr<IWICBitmap> bitmap;
  ComPtr<IWICBitmapScaler> scaler;
  // The format must be the premultiplied one, matching what Premultiplied wrote.
  if (FAILED(factory->CreateBitmapFromMemory(static_cast<UINT>(source.width), static_cast<UINT>(source.height),
                                             GUID_WICPixelFormat32bppPBGRA, static_cast<UINT>(source.stride()),
                                             static_cast<UINT>(source.size()), source.bgra.get(), &bitmap)) ||
      FAILED(factory->CreateBitmapScaler(&scaler)))
    return nullptr;
  // The second Initialize runs only when the first is refused, as happens where the cubic mode is
  // unknown.
  if (FAILED(scaler->Initialize(bitmap.Get(), static_cast<UINT>(width), static_cast<UINT>(height),
                                kHighQualityCubic)) &&
      FAILED(scaler->Initialize(bitmap.Get(), static_cast<UINT>(width), static_cast<UINT>(height),
                                WICBitmapInterpolationModeFant)))
    return nullptr;
  std::unique_ptr<PixelBuffer> out = PixelBuffer::Allocate(width, height);
  if (!out || FAILED(scaler->CopyPixels(nullptr, static_cast<UINT>(out->stride()), static_cast<UINT>(out->size()),
                                        out->bgra.get())))
    return nullptr;
  return out;
}

// Weights of the source pixels that make up each destination pixel along
// one axis, normalised to 1. Destination pixel i takes count[i] source
// pixels from first[i], weighted by weight[offset[i]] onwards.
struct Contributions {
  std::unique_ptr<int[]> first;
  std::unique_ptr<int[]> count;
  std::unique_ptr<size_t[]> offset;
  std::unique_ptr<float[]> weight;
};

bool MakeContributions(int source, int dest, Contributions* out) {
  const double scale = static_cast<double>(dest) / source;
  const double support = scale < 1.0 ? 1.0 / scale : 1.0;  // in source pixels
  // Each destination pixel spans at most 2 * support + 2 source pixels: the
  // weights fit in one block sized before the first is written.
  const size_t perPixel = static_cast<size_t>(std::ceil(2 * support)) + 2;
  out->first.reset(new (std::nothrow) int[dest]);
  out->count.reset(new (std::nothrow) int[dest]);
  out->offset.reset(new (std::nothrow) size_t[dest]);
  out->weight.reset(new (std::nothrow) float[perPixel * static_cast<size_t>(dest)]);
  if (!out->first || !out->count || !out->offset || !out->weight) return false;
  size_t used = 0;
  for (int i = 0; i < dest; ++i) {
    const double centre = (i + 0.5) / scale;  // in source coordinates
    int from = static_cast<int>(std::floor(centre - support));
    int to = static_cast<int>(std::ceil(centre + support));
    from = std::max(from, 0);
    to = std::min(to, source - 1);
    out->first[i] = from;
    out->offset[i] = used;
    float* weights = out->weight.get() + used;
    double total = 0;
    int n = 0;
    for (int s = from; s <= to; ++s, ++n) {
      const double w = std::max(0.0, 1.0 - std::fabs(s + 0.5 - centre) / support);
      weights[n] = static_cast<float>(w);
      total += w;
    }
    out->count[i] = n;
    used += static_cast<size_t>(n);
    // At the picture's edge the missing neighbours lend their weight to
    // the pixels that are there.
    if (total <= 0) {
      weights[n - 1] = 1.0f;
      total = 1.0;
    }
    for (int k = 0; k < n; ++k) weights[k] /= static_cast<float>(total);
  }
  return true;
}

// Rounds and clamps before the cast, because converting an out-of-range float to a byte is
// undefined: 99.6 gives 100, 255.3 gives 255.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::min(std::max(value + 0.5f, 0.0f), 255.0f)); }

}  // namespace

std::unique_ptr<PixelBuffer> ScalePixelsWithWic(const PixelBuffer& in, int width, int height,
                                                CImagingContext* imaging) {
  if (!in.bgra || !ValidSize(width, height)) return nullptr;
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  ComPtr<IWICImagingFactory> factory = ImagingFactory(imaging);
  std::unique_ptr<PixelBuffer> source = Premultiplied(in);
  if (!factory || !source) return nullptr;
  std::unique_ptr<PixelBuffer> out = ScalePremultipliedWithWic(factory.Get(), *source, width, height);
  if (out) FinishResult(in, out.get());
  return out;
}

std::unique_ptr<PixelBuffer> ScalePixelsWithFilter(const PixelBuffer& in, int width, int height) {
  if (!in.bgra || !ValidSize(width, height)) return nullptr;
  // The intermediate rows (new width, old height, four floats a pixel) stay
  // within what one picture may take.
  if (!PixelBuffer::Fits(static_cast<uint64_t>(width) * 4, static_cast<uint64_t>(in.height))) return nullptr;
  std::unique_ptr<PixelBuffer> source = Premultiplied(in);
  std::unique_ptr<PixelBuffer> out = PixelBuffer::Allocate(width, height);
  if (!source || !out) return nullptr;
  Contributions xs, ys;
  if (!MakeContributions(in.width, width, &xs) || !MakeContributions(in.height, height, &ys)) return nullptr;
  const size_t rowFloats = static_cast<size_t>(width) * 4;
  std::unique_ptr<float[]> across(new (std::nothrow) float[rowFloats * in.height]);
  if (!across) return nullptr;

  for (int y = 0; y < in.height; ++y) {
    const uint8_t* row = source->Row(y);
    float* dst = across.get() + rowFloats * y;
    for (int x = 0; x < width; ++x, dst += 4) {
      float sum[4] = {};
      const float* w = &xs.weight[xs.offset[x]];
      const uint8_t* s = row + static_cast<size_t>(xs.first[x]) * 4;
      for (int k = 0; k < xs.count[x]; ++k, s += 4)
        for (int c = 0; c < 4; ++c) sum[c] += w[k] * s[c];
      for (int c = 0; c < 4; ++c) dst[c] = sum[c];
    }
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = out->Row(y);
    const float* w = &ys.weight[ys.offset[y]];
    for (int x = 0; x < width; ++x, dst += 4) {
      float sum[4] = {};
      const float* s = across.get() + rowFloats * ys.first[y] + static_cast<size_t>(x) * 4;
      for (int k = 0; k < ys.count[y]; ++k, s += rowFloats)
        for (int c = 0; c < 4; ++c) sum[c] += w[k] * s[c];
      for (int c = 0; c < 4; ++c) dst[c] = ToByte(sum[c]);
    }
  }
  FinishResult(in, out.get());
  return out;
}

bool WicScalerInterpolates() {
  // Asked once per process, from whichever thread scales first; two threads
  // that ask at once both probe and agree. (A function-local static would
  // bring the runtime's guard and its locks into the library.)
  static std::atomic<int> known{0};  // 0 not yet asked, 1 interpolates, 2 does not
  int answer = known.load(std::memory_order_acquire);
  if (answer == 0) {
    // Black beside white, halved: any interpolating filter gives a grey,
    // nearest neighbour one of the two.
    bool interpolates = false;
    if (std::unique_ptr<PixelBuffer> probe = PixelBuffer::Allocate(2, 1)) {
      const uint8_t pixels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
      std::copy(pixels, pixels + 8, probe->bgra.get());
      probe->hasAlpha = true;
      std::unique_ptr<PixelBuffer> half = ScalePixelsWithWic(*probe, 1, 1);
      interpolates = half && half->bgra[0] > 48 && half->bgra[0] < 208;
    }
    answer = interpolates ? 1 : 2;
    known.store(answer, std::memory_order_release);
  }
  return answer == 1;
}

std::unique_ptr<PixelBuffer> ScalePixels(const PixelBuffer& in, int width, int height, CImagingContext* imaging) {
  if (WicScalerInterpolates()) {
    if (std::unique_ptr<PixelBuffer> out = ScalePixelsWithWic(in, width, height, imaging)) return out;
  }
  return ScalePixelsWithFilter(in, width, height);
}

}  // namespace sombrel
