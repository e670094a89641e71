// Drawing: the plain fallback and the alpha blend through a premultiplied
// bitmap, which is made for each draw and not kept.
#include <windows.h>

#include "imaging/image.h"
#include "imaging/pixel_buffer.h"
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

HBITMAP CImage::CreatePremultipliedBitmap() const {
  if (!pixels_) return nullptr;
  const PixelBuffer& in = *pixels_;
  BITMAPINFO info{};
  info.bmiHeader = Header32(in.width, in.height);  // positive: bottom-up
  info.bmiHeader.biSizeImage = static_cast<DWORD>(in.size());
  void* bits = nullptr;
  UniqueBitmap bitmap;
  {
    WindowDc screen(nullptr);
    if (!screen) return nullptr;
    bitmap.reset(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  }
  if (!bitmap || !bits) return nullptr;

  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < in.height; ++y) {
    // Row 0 of the DIB is the picture's bottom row.
    const uint8_t* src = in.Row(in.height - 1 - y);
    for (int x = 0; x < in.width; ++x, src += 4, out += 4) {
      // Without an alpha plane only the transparent colour is see-through.
      unsigned alpha = in.hasAlpha ? src[3] : (src[3] == 0 ? 0u : 255u);
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(src[c] * alpha / 255);
      out[3] = static_cast<uint8_t>(alpha);
    }
  }
  return bitmap.release();
}

int CImage::DrawAlpha(HDC dc, int x, int y, int cx, int cy, const RECT* clip, bool smooth) const {
  int width = cx > 0 ? cx : GetWidth();
  int height = cy > 0 ? cy : GetHeight();
  UniqueBitmap bitmap(dc ? CreatePremultipliedBitmap() : nullptr);
  UniqueMemoryDc memory(bitmap ? ::CreateCompatibleDC(dc) : nullptr);
  if (memory) {
    SelectionScope selection(memory.get(), bitmap.get());
    BLENDFUNCTION blend{AC_SRC_OVER, 0, GetOpacity(), AC_SRC_ALPHA};
    if (::AlphaBlend(dc, x, y, width, height, memory.get(), 0, 0, GetWidth(), GetHeight(), blend)) return 1;
  }
  // No bitmap, no DC or a destination that cannot blend: draw what can be drawn.
  Draw(dc, x, y, cx, cy, clip, smooth);
  return 0;
}

int CImage::DrawAlphaRect(HDC dc, const RECT& rect) const {
  return DrawAlpha(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, false);
}

}  // namespace sombrel
