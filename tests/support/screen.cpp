/*
 * Turns drawings and screen areas into Pixels, the plain copy that tests compare, save and load.
 * Canvas owns the GDI objects behind a drawing; CaptureScreen copies the screen into a temporary
 * Canvas and returns its snapshot, and SettledCapture compares such captures from one tick to the
 * next. SavePng and LoadPng pass the same 32-bit layout through WIC, so no channel has to be
 * reordered on the way.
 */
#include "support/screen.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdlib>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace testing_support {

// Swaps red and blue, because a COLORREF keeps red in its low byte: the pixel 0xFF112233 gives
// RGB(0x11, 0x22, 0x33), which is 0x00332211. A point outside the picture gives CLR_INVALID.
COLORREF Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  uint32_t p = bgra[static_cast<size_t>(y) * width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Canvas::Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, so pixel (x, y) is at y * width + x; 32-bit
  // rows need no padding.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = ::GetDC(nullptr);
  dc_ = ::CreateCompatibleDC(screen);
  void* bits = nullptr;
  bitmap_ = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  bits_ = static_cast<uint32_t*>(bits);
  // The DC's first bitmap is kept because the destructor must select it back: a bitmap still
  // selected into a DC cannot be deleted.
  old_ = ::SelectObject(dc_, bitmap_);
  uint32_t value = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
  // The fill leaves the top byte 0; Snapshot sets it. When the section could not be made, bits_ is
  // null and nothing is written.
  for (int i = 0; bits_ && i < width * height; ++i) bits_[i] = value;
}

Canvas::~Canvas() {
  ::SelectObject(dc_, old_);
  ::DeleteObject(bitmap_);
  ::DeleteDC(dc_);
}

// GDI may batch drawing calls, so they are flushed before the bits are read directly; otherwise
// the latest drawing could be absent.
COLORREF Canvas::At(int x, int y) const {
  ::GdiFlush();
  if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  uint32_t p = bits_[static_cast<size_t>(y) * width_ + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Pixels Canvas::Snapshot() const {
  ::GdiFlush();
  Pixels out;
  out.width = width_;
  out.height = height_;
  if (bits_) out.bgra.assign(bits_, bits_ + static_cast<size_t>(width_) * height_);
  // GDI does not maintain the alpha byte. Setting it to 0xFF makes equal colors compare equal and
  // saved pictures opaque.
  for (auto& p : out.bgra) p |= 0xFF000000u;
  return out;
}

Pixels CaptureScreen(const RECT& rect) {
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  Pixels out;
  if (w <= 0 || h <= 0) return out;
  Canvas canvas(w, h);
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(canvas.dc(), 0, 0, w, h, screen, rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  return canvas.Snapshot();
}

bool SettledCapture::Take(const RECT& rect) {
  Pixels now = CaptureScreen(rect);
  // The first capture after construction or Restart has no earlier size to match, so at least two
  // are needed. An empty capture never counts as settled.
  const bool settled = !now.empty() && now.width == last_.width && now.height == last_.height &&
                       now.bgra == last_.bgra;
  last_ = std::move(now);
  // Ticks are counted only for captures that did not settle. With the default of 40, the 40th such
  // call returns true and pixels() holds that last capture.
  return settled || ++ticks_ >= maxTicks_;
}

Pixels CaptureWindow(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return CaptureScreen(r);
}

bool SavePng(const Pixels& pixels, const std::string& path) {
  if (pixels.empty()) return false;
  // Succeeds also when COM is already running on this thread in the same mode, and that success
  // needs its own CoUninitialize. It fails when the thread uses another mode; COM is then usable
  // but not ours to close.
  bool initialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  bool ok = false;
  {
    // The inner block releases these pointers before CoUninitialize runs.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    wchar_t wpath[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath, MAX_PATH);
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // Each step needs the one before it, and the chain stops at the first failure. The frame must
    // be committed before the encoder, which finishes the file.
    ok = SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&factory))) &&
         SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(wpath, GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(pixels.width, pixels.height)) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) &&
         SUCCEEDED(frame->WritePixels(pixels.height, pixels.width * 4,
                                      static_cast<UINT>(pixels.bgra.size() * 4),
                                      reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels.bgra.data())))) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  if (initialized) ::CoUninitialize();
  return ok;
}

Pixels LoadPng(const std::string& path) {
  Pixels out;
  bool initialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    wchar_t wpath[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath, MAX_PATH);
    UINT w = 0, h = 0;
    // The converter brings any decodable source format to the layout of Pixels, so a palette
    // picture and a 24-bit one read alike.
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(wpath, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                     &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) && w > 0 && h > 0 &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                        nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
      std::vector<uint32_t> bgra(static_cast<size_t>(w) * h);
      if (SUCCEEDED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(bgra.size() * 4),
                                          reinterpret_cast<BYTE*>(bgra.data())))) {
        // Filled only after the copy succeeded, so every failure returns empty pixels.
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.bgra = std::move(bgra);
      }
    }
  }
  if (initialized) ::CoUninitialize();
  return out;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  // The channels are bytes that widen to int before subtracting, so the difference can be
  // negative. With a tolerance of 8, 255 and 247 match but 255 and 246 do not.
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

}  // namespace testing_support
