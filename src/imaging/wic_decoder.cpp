#include "imaging/wic_decoder.h"

#include "imaging/imaging_scope.h"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <new>

using Microsoft::WRL::ComPtr;

namespace sombrel {
namespace {

LONG g_decodes = 0;

// The plug-in is called on the host's threads, which may or may not have
// COM. A thread without an apartment gets one for the decode and leaves it
// again, so the thread is left as it was found; a thread that has one (the
// host's, normally) is used as it is. A thread already in the multithreaded
// apartment answers RPC_E_CHANGED_MODE: WIC works there too.
class ComApartment {
 public:
  ComApartment() {
    if (ThreadHasApartment()) {
      usable_ = true;
      return;
    }
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    owned_ = SUCCEEDED(hr);  // S_FALSE too: it counts and must be balanced
    usable_ = owned_ || hr == RPC_E_CHANGED_MODE;
  }
  ~ComApartment() {
    if (owned_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool usable() const { return usable_; }

 private:
  bool owned_ = false;
  bool usable_ = false;
};

// The thread's scope's factory when there is one, otherwise a new one.
ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  if (CImagingScope* scope = CImagingScope::Current()) {
    if (scope->factory() && SUCCEEDED(scope->factory()->QueryInterface(IID_PPV_ARGS(&factory)))) return factory;
  }
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
    return nullptr;
  return factory;
}

// Icons hold the same picture at several sizes; the largest one that fits
// loses least when a caller resamples it. Other containers (an animated GIF)
// show their first frame.
ComPtr<IWICBitmapFrameDecode> PickFrame(IWICBitmapDecoder* decoder) {
  UINT count = 0;
  if (FAILED(decoder->GetFrameCount(&count)) || count == 0) return nullptr;
  GUID container{};
  bool icon = SUCCEEDED(decoder->GetContainerFormat(&container)) && container == GUID_ContainerFormatIco;
  ComPtr<IWICBitmapFrameDecode> best;
  uint64_t bestArea = 0;
  for (UINT i = 0; i < (icon ? count : 1); ++i) {
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT w = 0, h = 0;
    if (FAILED(decoder->GetFrame(i, &frame)) || FAILED(frame->GetSize(&w, &h))) continue;
    uint64_t area = static_cast<uint64_t>(w) * h;
    if (!icon || (PixelBuffer::Fits(w, h) && area > bestArea)) {
      best = frame;
      bestArea = area;
    }
  }
  return best;
}

// WIC converts every source to straight BGRA; a GIF's transparent index
// already arrives as alpha 0. What the pixel format cannot tell is whether
// the source had an alpha plane or only a transparent colour.
bool SourceHasAlpha(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
  WICPixelFormatGUID format{};
  ComPtr<IWICComponentInfo> info;
  ComPtr<IWICPixelFormatInfo2> formatInfo;
  BOOL transparency = TRUE;
  if (SUCCEEDED(frame->GetPixelFormat(&format)) && SUCCEEDED(factory->CreateComponentInfo(format, &info)) &&
      SUCCEEDED(info.As(&formatInfo)) && SUCCEEDED(formatInfo->SupportsTransparency(&transparency)))
    return transparency != FALSE;
  return true;  // unknown: keep whatever alpha the converter produced
}

std::unique_ptr<PixelBuffer> DecodeFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
  ComPtr<IWICBitmapFrameDecode> frame = PickFrame(decoder);
  UINT w = 0, h = 0;
  if (!frame || FAILED(frame->GetSize(&w, &h))) return nullptr;
  // Refused before the decoder is asked for a single pixel.
  std::unique_ptr<PixelBuffer> pixels = PixelBuffer::Allocate(w, h);
  if (!pixels) return nullptr;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                   0.0, WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(pixels->stride()), static_cast<UINT>(pixels->size()),
                                   pixels->bgra.get())))
    return nullptr;
  pixels->hasAlpha = SourceHasAlpha(factory, frame.Get());
  return pixels;
}

}  // namespace

std::unique_ptr<PixelBuffer> DecodeImageFile(const char* path) {
  if (!path || !*path) return nullptr;
  int length = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[length]);
  if (!wide || ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide.get(), length) != length) return nullptr;

  ::InterlockedIncrement(&g_decodes);
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  ComPtr<IWICImagingFactory> factory = Factory();
  ComPtr<IWICBitmapDecoder> decoder;
  if (!factory || FAILED(factory->CreateDecoderFromFilename(wide.get(), nullptr, GENERIC_READ,
                                                            WICDecodeMetadataCacheOnDemand, &decoder)))
    return nullptr;
  return DecodeFrame(factory.Get(), decoder.Get());
}

std::unique_ptr<PixelBuffer> DecodeImageMemory(const void* data, size_t size) {
  if (!data || size == 0 || size > MAXDWORD) return nullptr;
  ::InterlockedIncrement(&g_decodes);
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  ComPtr<IWICImagingFactory> factory = Factory();
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  // The stream only reads: resource memory is never written through it.
  if (!factory || FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
    return nullptr;
  return DecodeFrame(factory.Get(), decoder.Get());
}

long DecodedImageCount() { return ::InterlockedCompareExchange(&g_decodes, 0, 0); }

bool ThreadHasApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return SUCCEEDED(::CoGetApartmentType(&type, &qualifier));
}

}  // namespace sombrel
