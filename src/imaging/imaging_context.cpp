#include "imaging/imaging_context.h"

#include <objbase.h>
#include <wincodec.h>

#include <utility>

#include "wic_decoder.h"

namespace sombrel {

CImagingContext::CImagingContext() {
  if (ThreadHasApartment()) {
    usable_ = true;
    return;
  }
  const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ownsApartment_ = SUCCEEDED(hr);
  usable_ = ownsApartment_;  // without COM here, decodes try on their own
}

CImagingContext::~CImagingContext() {
  // The factories go first: they lived in this apartment.
  pngDecoders_.Reset();
  factory_.Reset();
  if (ownsApartment_) ::CoUninitialize();
}

IUnknown* CImagingContext::factory() {
  // Made at the first decode that needs one: the plug-in's own pictures
  // (PNGs with alpha) never do, and making it costs more than decoding one.
  if (!factoryTried_ && usable_) {
    factoryTried_ = true;
    Microsoft::WRL::ComPtr<IWICImagingFactory> made;
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made))))
      factory_ = std::move(made);
  }
  return factory_.Get();
}

IClassFactory* CImagingContext::pngDecoders() {
  // Looked up in the registry, which costs as much as a small decode: a
  // context whose thread ends up decoding nothing (its helpers took every
  // picture) or only blending never pays for it.
  if (!pngDecodersTried_ && usable_) {
    pngDecodersTried_ = true;
    ::CoGetClassObject(CLSID_WICPngDecoder, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&pngDecoders_));
  }
  return pngDecoders_.Get();
}

HDC CImagingContext::Scratch(int width, int height, uint8_t** bits, ptrdiff_t* stride) {
  if (width <= 0 || height <= 0) return nullptr;
  if (!scratch_ || scratch_.width() < width || scratch_.height() < height) {
    const int w = scratch_.width() > width ? scratch_.width() : width;
    const int h = scratch_.height() > height ? scratch_.height() : height;
    scratch_.Reset();
    scratchBits_ = nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0));
    if (!memory || !scratch_.Adopt(std::move(bitmap), w, h)) return nullptr;
    scratchBits_ = static_cast<uint8_t*>(memory);
  }
  // The last blend from it is over before its pixels are written again.
  ::GdiFlush();
  *bits = scratchBits_;
  *stride = static_cast<ptrdiff_t>(scratch_.width()) * 4;
  return scratch_.dc();
}

}  // namespace sombrel
