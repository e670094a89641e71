#include "imaging/wic_decoder.h"

#include "imaging/imaging_scope.h"
#include "ui/handle.h"
#include "wic_factory.h"

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstring>
#include <new>

using Microsoft::WRL::ComPtr;

namespace sombrel {
namespace {

LONG g_decodes = 0;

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

// The factory, made only when a decode needs one: a PNG with alpha, which
// every picture of the plug-in is, never does.
class LazyFactory {
 public:
  IWICImagingFactory* Get() {
    if (!factory_) factory_ = ImagingFactory();
    return factory_.Get();
  }

 private:
  ComPtr<IWICImagingFactory> factory_;
};

std::unique_ptr<PixelBuffer> DecodeFrame(LazyFactory& factory, IWICBitmapDecoder* decoder) {
  ComPtr<IWICBitmapFrameDecode> frame = PickFrame(decoder);
  UINT w = 0, h = 0;
  if (!frame || FAILED(frame->GetSize(&w, &h))) return nullptr;
  // Refused before the decoder is asked for a single pixel.
  std::unique_ptr<PixelBuffer> pixels = PixelBuffer::Allocate(w, h);
  if (!pixels) return nullptr;
  // Pixels already in the wanted format (a PNG with alpha) need no
  // converter; the format has an alpha plane.
  WICPixelFormatGUID format{};
  if (SUCCEEDED(frame->GetPixelFormat(&format)) && format == GUID_WICPixelFormat32bppBGRA) {
    if (FAILED(frame->CopyPixels(nullptr, static_cast<UINT>(pixels->stride()), static_cast<UINT>(pixels->size()),
                                 pixels->bgra.get())))
      return nullptr;
    pixels->hasAlpha = true;
    pixels->MarkOpacity();
    return pixels;
  }
  ComPtr<IWICFormatConverter> converter;
  if (!factory.Get() || FAILED(factory.Get()->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                   0.0, WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(pixels->stride()), static_cast<UINT>(pixels->size()),
                                   pixels->bgra.get())))
    return nullptr;
  pixels->hasAlpha = SourceHasAlpha(factory.Get(), frame.Get());
  pixels->MarkOpacity();
  return pixels;
}

// A PNG, known by its signature, goes straight to the PNG decoder. Anything
// else is matched by its content among all decoders, for which the factory
// reads every decoder's patterns from the registry on each decode.
bool StartsLikePng(const void* data, size_t size) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

// The scope's class object saves looking the decoder's class up each time.
ComPtr<IWICBitmapDecoder> NewPngDecoder() {
  ComPtr<IWICBitmapDecoder> decoder;
  CImagingScope* scope = CImagingScope::Current();
  IClassFactory* decoders = scope ? scope->pngDecoders() : nullptr;
  if (decoders && SUCCEEDED(decoders->CreateInstance(nullptr, IID_PPV_ARGS(&decoder))))
    return decoder;
  decoder.Reset();
  if (FAILED(::CoCreateInstance(CLSID_WICPngDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&decoder))))
    return nullptr;
  return decoder;
}

ComPtr<IWICBitmapDecoder> DecoderFor(LazyFactory& factory, IStream* stream, bool png) {
  ComPtr<IWICBitmapDecoder> decoder = png ? NewPngDecoder() : nullptr;
  if (decoder && SUCCEEDED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand))) return decoder;
  decoder.Reset();
  const LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) || !factory.Get() ||
      FAILED(factory.Get()->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
    return nullptr;
  return decoder;
}

// Files up to this size are read whole and decoded from memory: one read,
// where the imaging component's file stream reads piece by piece.
constexpr DWORD kWholeReadLimit = 64u << 20;

// The file's bytes, or null when it cannot be read whole (missing, a
// folder, empty, or beyond the limit: the caller then streams it).
std::unique_ptr<BYTE[]> ReadWholeFile(const char* path, DWORD* size) {
  HANDLE opened = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  UniqueKernelHandle file(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
  LARGE_INTEGER length{};
  if (!file || !::GetFileSizeEx(file.get(), &length) || length.QuadPart <= 0 || length.QuadPart > kWholeReadLimit)
    return nullptr;
  const DWORD total = static_cast<DWORD>(length.QuadPart);
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[total]);
  if (!bytes) return nullptr;
  DWORD done = 0;
  while (done < total) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.get() + done, total - done, &got, nullptr) || got == 0) return nullptr;
    done += got;
  }
  *size = total;
  return bytes;
}

}  // namespace

std::unique_ptr<PixelBuffer> DecodeImageFile(const char* path) {
  if (!path || !*path) return nullptr;
  DWORD size = 0;
  if (std::unique_ptr<BYTE[]> bytes = ReadWholeFile(path, &size)) return DecodeImageMemory(bytes.get(), size);
  int length = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[length]);
  if (!wide || ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide.get(), length) != length) return nullptr;

  ::InterlockedIncrement(&g_decodes);
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  LazyFactory factory;
  ComPtr<IWICStream> stream;
  if (!factory.Get() || FAILED(factory.Get()->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromFilename(wide.get(), GENERIC_READ)))
    return nullptr;
  BYTE head[8] = {};
  ULONG read = 0;
  const bool png = SUCCEEDED(stream->Read(head, sizeof(head), &read)) && StartsLikePng(head, read);
  const LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return nullptr;
  ComPtr<IWICBitmapDecoder> decoder = DecoderFor(factory, stream.Get(), png);
  return decoder ? DecodeFrame(factory, decoder.Get()) : nullptr;
}

std::unique_ptr<PixelBuffer> DecodeImageMemory(const void* data, size_t size) {
  if (!data || size == 0 || size > MAXDWORD) return nullptr;
  ::InterlockedIncrement(&g_decodes);
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  LazyFactory factory;
  // A stream over its own copy of the bytes, which needs no factory.
  // The stream's first reference is handed over by address, not Attach:
  // MinGW's Attach adds a reference of its own, which would keep the stream
  // and its copy of the bytes for ever.
  ComPtr<IStream> stream;
  *stream.GetAddressOf() = ::SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size));
  if (!stream) return nullptr;
  ComPtr<IWICBitmapDecoder> decoder = DecoderFor(factory, stream.Get(), StartsLikePng(data, size));
  return decoder ? DecodeFrame(factory, decoder.Get()) : nullptr;
}

long DecodedImageCount() { return ::InterlockedCompareExchange(&g_decodes, 0, 0); }

bool ThreadHasApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return SUCCEEDED(::CoGetApartmentType(&type, &qualifier));
}

}  // namespace sombrel
