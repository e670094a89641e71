#include "imaging/imaging_scope.h"

#include <objbase.h>
#include <wincodec.h>

#include <utility>

#include "wic_decoder.h"

namespace sombrel {
namespace {

// A plain pointer per thread, in a slot of the system's own: nothing to
// destroy at thread exit, when the apartment may already be gone. The
// compiler's thread-local variables would go through the threads library
// linked into the plug-in, which keeps a record of each thread that touched
// it and never frees those of threads still running when the library
// unloads (the host's own): a few hundred bytes per thread and load.
LONG g_slot = static_cast<LONG>(TLS_OUT_OF_INDEXES);

DWORD Slot() {
  const DWORD slot = static_cast<DWORD>(::InterlockedCompareExchange(&g_slot, 0, 0));
  if (slot != TLS_OUT_OF_INDEXES) return slot;
  const DWORD made = ::TlsAlloc();
  if (made == TLS_OUT_OF_INDEXES) return made;
  // Another thread may have made one meanwhile: the first one stays.
  const LONG before =
      ::InterlockedCompareExchange(&g_slot, static_cast<LONG>(made), static_cast<LONG>(TLS_OUT_OF_INDEXES));
  if (before == static_cast<LONG>(TLS_OUT_OF_INDEXES)) return made;
  ::TlsFree(made);
  return static_cast<DWORD>(before);
}

CImagingScope* CurrentOfThread() {
  const DWORD slot = Slot();
  return slot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<CImagingScope*>(::TlsGetValue(slot));
}

bool SetCurrentOfThread(CImagingScope* scope) {
  const DWORD slot = Slot();
  return slot != TLS_OUT_OF_INDEXES && ::TlsSetValue(slot, scope);
}

}  // namespace

void ReleaseImagingScopeSlot() {
  const DWORD slot = static_cast<DWORD>(::InterlockedExchange(&g_slot, static_cast<LONG>(TLS_OUT_OF_INDEXES)));
  if (slot != TLS_OUT_OF_INDEXES) ::TlsFree(slot);
}

CImagingScope::CImagingScope() : outer_(CurrentOfThread()) {
  if (!ThreadHasApartment()) {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ownsApartment_ = SUCCEEDED(hr);
    if (!ownsApartment_) return;  // no COM here: decodes try on their own
  }
  // Without a slot the scope shares nothing; decodes make their own.
  SetCurrentOfThread(this);
}

CImagingScope::~CImagingScope() {
  // Out of order too: a scope that ends before an inner one is taken out of
  // the chain, so no scope is left pointing to it.
  CImagingScope* current = CurrentOfThread();
  if (current == this) {
    SetCurrentOfThread(outer_);
  } else {
    for (CImagingScope* inner = current; inner; inner = inner->outer_) {
      if (inner->outer_ == this) {
        inner->outer_ = outer_;
        break;
      }
    }
  }
  // The factories go first: they lived in this apartment.
  pngDecoders_.Reset();
  factory_.Reset();
  if (ownsApartment_) ::CoUninitialize();
}

CImagingScope* CImagingScope::Current() { return CurrentOfThread(); }

IUnknown* CImagingScope::factory() {
  // Made at the first decode that needs one: the plug-in's own pictures
  // (PNGs with alpha) never do, and making it costs more than decoding one.
  if (!factoryTried_) {
    factoryTried_ = true;
    Microsoft::WRL::ComPtr<IWICImagingFactory> made;
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made))))
      factory_ = std::move(made);
  }
  return factory_.Get();
}

IClassFactory* CImagingScope::pngDecoders() {
  // Looked up in the registry, which costs as much as a small decode: a
  // scope whose thread ends up decoding nothing (its helpers took every
  // picture) or only blending never pays for it.
  if (!pngDecodersTried_) {
    pngDecodersTried_ = true;
    ::CoGetClassObject(CLSID_WICPngDecoder, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&pngDecoders_));
  }
  return pngDecoders_.Get();
}

HDC CImagingScope::Scratch(int width, int height, uint8_t** bits, ptrdiff_t* stride) {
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
