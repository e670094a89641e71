// Drawing: the plain fallback and the alpha blend through a premultiplied
// bitmap, made for the draw (an owner that draws a picture again and again
// keeps one in a CPremultipliedImage).
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "pixel_buffer.h"
#include "ui/handle.h"

namespace sombrel {
namespace {

BITMAPINFOHEADER Header32(int width, int height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return header;
}

}  // namespace

int CImage::Draw(HDC dc, int x, int y, int cx, int cy, const RECT* clip, bool smooth) const {
  if (!pixels_ || !dc) return 0;
  const PixelBuffer& in = *pixels_;
  int width = cx > 0 ? cx : in.width;
  int height = cy > 0 ? cy : in.height;
  // The clip region, stretch mode and brush origin changed below are the caller's.
  SavedDcState state(dc);
  if (clip && ::IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom) == ERROR) return 0;
  if (smooth) {
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);  // HALFTONE requires it after the mode change
  } else {
    ::SetStretchBltMode(dc, COLORONCOLOR);
  }
  BITMAPINFO info{};
  info.bmiHeader = Header32(in.width, -in.height);  // the buffer's top-down rows as they are
  // Colours are copied as they are: without blending there is nothing the
  // alpha could mean here.
  int lines = ::StretchDIBits(dc, x, y, width, height, 0, 0, in.width, in.height, in.bgra.get(), &info,
                              DIB_RGB_COLORS, SRCCOPY);
  return lines > 0 ? 1 : 0;
}

namespace {

// Premultiplies `part` of the pixels into rows `stride` bytes apart, its top
// row at `out`.
void Premultiply(const PixelBuffer& in, const RECT& part, uint8_t* out, ptrdiff_t stride) {
  const int width = part.right - part.left;
  for (int y = part.top; y < part.bottom; ++y, out += stride) {
    const uint8_t* src = in.Row(y) + static_cast<size_t>(part.left) * 4;
    uint8_t* dst = out;
    for (int x = 0; x < width; ++x, src += 4, dst += 4) {
      // Without an alpha plane only the transparent colour is see-through.
      unsigned alpha = in.hasAlpha ? src[3] : (src[3] == 0 ? 0u : 255u);
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>(src[c] * alpha / 255);
      dst[3] = static_cast<uint8_t>(alpha);
    }
  }
}

}  // namespace

HBITMAP CImage::CreatePremultipliedBitmap() const {
  return pixels_ ? CreatePremultipliedBitmap(RECT{0, 0, pixels_->width, pixels_->height}) : nullptr;
}

HBITMAP CImage::CreatePremultipliedBitmap(const RECT& part) const {
  if (!pixels_) return nullptr;
  const PixelBuffer& in = *pixels_;
  RECT inside{};
  const RECT whole{0, 0, in.width, in.height};
  if (!::IntersectRect(&inside, &part, &whole)) return nullptr;
  const int width = inside.right - inside.left;
  const int height = inside.bottom - inside.top;
  BITMAPINFO info{};
  info.bmiHeader = Header32(width, height);  // positive: bottom-up
  const size_t stride = static_cast<size_t>(width) * 4;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * height);
  void* bits = nullptr;
  // RGB colours need no device; the bits are written here.
  UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return nullptr;
  // Row 0 of the DIB is the part's bottom row.
  Premultiply(in, inside, static_cast<uint8_t*>(bits) + stride * (height - 1), -static_cast<ptrdiff_t>(stride));
  return bitmap.release();
}

bool CImage::BlendPart(HDC dc, const RECT& dest, const RECT& part, CImagingContext* imaging) const {
  const int width = part.right - part.left;
  const int height = part.bottom - part.top;
  if (pixels_->opaque) {
    // Nothing to see through: the blend is a copy of the pixels as they are.
    const PixelBuffer& in = *pixels_;
    BITMAPINFO info{};
    info.bmiHeader = Header32(in.width, -height);  // the part's rows, top-down
    SavedDcState state(dc);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    return ::StretchDIBits(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, part.left, 0,
                           width, height, in.Row(part.top), &info, DIB_RGB_COLORS, SRCCOPY) > 0;
  }
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, GetOpacity(), AC_SRC_ALPHA};
  // An owner's context lends its surface, so a draw makes no bitmap of its own.
  if (imaging) {
    uint8_t* bits = nullptr;
    ptrdiff_t stride = 0;
    if (HDC scratch = imaging->Scratch(width, height, &bits, &stride)) {
      Premultiply(*pixels_, part, bits, stride);
      return ::AlphaBlend(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, scratch, 0, 0,
                          width, height, blend) != FALSE;
    }
  }
  UniqueBitmap bitmap(CreatePremultipliedBitmap(part));
  UniqueMemoryDc memory(bitmap ? ::CreateCompatibleDC(dc) : nullptr);
  if (!memory) return false;
  SelectionScope selection(memory.get(), bitmap.get());
  return ::AlphaBlend(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory.get(), 0, 0,
                      width, height, blend) != FALSE;
}

bool CImage::VisiblePart(HDC dc, int x, int y, RECT* part) const {
  const RECT asked = *part;
  const RECT whole{0, 0, GetWidth(), GetHeight()};
  if (!::IntersectRect(part, &asked, &whole)) return false;
  // Only what can reach the DC is made: a huge picture drawn into a small
  // surface costs the surface, not itself. Each pixel blends on its own, so
  // the part gives the same pixels.
  RECT visible{};
  const int kind = ::GetClipBox(dc, &visible);
  if (kind == NULLREGION) return false;
  if (kind == ERROR) return true;
  // From the DC's coordinates to the picture's.
  ::OffsetRect(&visible, asked.left - x, asked.top - y);
  return ::IntersectRect(part, part, &visible) != FALSE;
}

int CImage::DrawAlpha(HDC dc, int x, int y, int cx, int cy, const RECT* clip, bool smooth,
                      CImagingContext* imaging) const {
  int width = cx > 0 ? cx : GetWidth();
  int height = cy > 0 ? cy : GetHeight();
  if (dc && pixels_) {
    if (width == GetWidth() && height == GetHeight()) {
      if (DrawAlphaPart(dc, x, y, RECT{0, 0, width, height}, imaging)) return 1;
    } else if (BlendPart(dc, RECT{x, y, x + width, y + height}, RECT{0, 0, GetWidth(), GetHeight()}, imaging)) {
      return 1;
    }
  }
  // No bitmap, no DC or a destination that cannot blend: draw what can be drawn.
  Draw(dc, x, y, cx, cy, clip, smooth);
  return 0;
}

bool CImage::DrawAlphaPart(HDC dc, int x, int y, const RECT& part, CImagingContext* imaging) const {
  if (!dc || !pixels_) return false;
  RECT shown = part;
  // Nothing of it can be seen: nothing to do, and nothing failed.
  if (!VisiblePart(dc, x, y, &shown)) return true;
  const int left = x + shown.left - part.left;
  const int top = y + shown.top - part.top;
  return BlendPart(dc, RECT{left, top, left + shown.right - shown.left, top + shown.bottom - shown.top}, shown,
                   imaging);
}

int CImage::DrawAlphaRect(HDC dc, const RECT& rect, CImagingContext* imaging) const {
  return DrawAlpha(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, false, imaging);
}

}  // namespace sombrel
