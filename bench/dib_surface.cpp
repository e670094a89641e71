/*
 * Gives GDI a 32-bit bitmap in a memory DC whose pixels the program reads and clears directly
 * through bits_.
 */
#include "dib_surface.h"

#include <cstring>

namespace bench {

DibSurface::DibSurface(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  dc_.reset(::CreateCompatibleDC(nullptr));
  // bits_ is set only once everything exists, so after a failure Clear does nothing and
  // CountPainted returns 0.
  if (!bitmap_ || !dc_ || !bits) return;
  old_ = ::SelectObject(dc_.get(), bitmap_.get());
  bits_ = static_cast<uint32_t*>(bits);
  Clear();
}

DibSurface::~DibSurface() {
  // GDI won't delete a bitmap still selected into a DC, so the old one goes back first.
  if (old_) ::SelectObject(dc_.get(), old_);
}

void DibSurface::Clear() {
  if (!bits_) return;
  ::GdiFlush();
  std::memset(bits_, 0, static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
}

int DibSurface::CountPainted() const {
  if (!bits_) return 0;
  ::GdiFlush();
  int n = 0;
  for (int i = 0; i < width_ * height_; ++i) n += bits_[i] != 0;
  return n;
}

}  // namespace bench
