#include "wic_decoder.h"

#include "imaging/imaging_context.h"
#include "ui/disk_file.h"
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
ComPtr<IWICBitmapFrameDecode> PickFrame(IWICBitmapDecoder* decoder, const ImageBound* bound) {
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
    if (!icon || (PixelBuffer::Fits(w, h) && (!bound || bound->Admits(w, h)) && area > bestArea)) {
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
  explicit LazyFactory(CImagingContext* imaging) : imaging_(imaging) {}
  IWICImagingFactory* Get() {
    if (!factory_) factory_ = ImagingFactory(imaging_);
    return factory_.Get();
  }
  CImagingContext* imaging() const { return imaging_; }

 private:
  CImagingContext* imaging_;
  ComPtr<IWICImagingFactory> factory_;
};

std::unique_ptr<PixelBuffer> DecodeFrame(LazyFactory& factory, IWICBitmapDecoder* decoder, const ImageBound* bound) {
  ComPtr<IWICBitmapFrameDecode> frame = PickFrame(decoder, bound);
  UINT w = 0, h = 0;
  if (!frame || FAILED(frame->GetSize(&w, &h))) return nullptr;
  if (bound && !bound->Admits(w, h)) return nullptr;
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

// A PNG's size, read from its header chunk, which the format places first:
// some decoders (Wine's) inflate every pixel as they open a file, so a
// picture too large is refused before any decoder sees it. False when the
// header is not there to read; the decoder then judges the data.
bool PngHeaderSize(const BYTE* data, size_t size, uint64_t* width, uint64_t* height) {
  static const BYTE kHeaderType[4] = {'I', 'H', 'D', 'R'};
  if (size < 24 || !StartsLikePng(data, size) || std::memcmp(data + 12, kHeaderType, 4) != 0) return false;
  auto be32 = [data](size_t at) {
    return (static_cast<uint64_t>(data[at]) << 24) | (static_cast<uint64_t>(data[at + 1]) << 16) |
           (static_cast<uint64_t>(data[at + 2]) << 8) | data[at + 3];
  };
  *width = be32(16);
  *height = be32(20);
  return true;
}

bool AdmittedByHeader(const BYTE* data, size_t size, const ImageBound* bound) {
  uint64_t width = 0, height = 0;
  if (!PngHeaderSize(data, size, &width, &height)) return true;
  return PixelBuffer::Fits(width, height) && (!bound || bound->Admits(width, height));
}

// The context's class object saves looking the decoder's class up each time.
ComPtr<IWICBitmapDecoder> NewPngDecoder(CImagingContext* imaging) {
  ComPtr<IWICBitmapDecoder> decoder;
  IClassFactory* decoders = imaging ? imaging->pngDecoders() : nullptr;
  if (decoders && SUCCEEDED(decoders->CreateInstance(nullptr, IID_PPV_ARGS(&decoder))))
    return decoder;
  decoder.Reset();
  if (FAILED(::CoCreateInstance(CLSID_WICPngDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&decoder))))
    return nullptr;
  return decoder;
}

ComPtr<IWICBitmapDecoder> DecoderFor(LazyFactory& factory, IStream* stream, bool png) {
  ComPtr<IWICBitmapDecoder> decoder = png ? NewPngDecoder(factory.imaging()) : nullptr;
  if (decoder && SUCCEEDED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand))) return decoder;
  decoder.Reset();
  const LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) || !factory.Get() ||
      FAILED(factory.Get()->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
    return nullptr;
  return decoder;
}

// Files up to this size are read whole and decoded from memory: one read.
// Larger ones are mapped, so they are not copied before decoding.
constexpr DWORD kWholeReadLimit = 64u << 20;

// The file's bytes read whole, or null when they cannot be (empty, beyond
// the limit, short of memory, a failed read).
std::unique_ptr<BYTE[]> ReadWholeFile(HANDLE file, DWORD total) {
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[total]);
  if (!bytes) return nullptr;
  DWORD done = 0;
  while (done < total) {
    DWORD got = 0;
    if (!::ReadFile(file, bytes.get() + done, total - done, &got, nullptr) || got == 0) return nullptr;
    done += got;
  }
  return bytes;
}

// A read-only view of the whole file, unmapped with its holder.
class FileView {
 public:
  FileView(HANDLE file, uint64_t size) {
    if (size > SIZE_MAX) return;
    mapping_.reset(::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (mapping_) view_ = ::MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
  }
  ~FileView() {
    if (view_) ::UnmapViewOfFile(view_);
  }
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  const BYTE* data() const { return static_cast<const BYTE*>(view_); }

 private:
  UniqueKernelHandle mapping_;
  void* view_ = nullptr;
};

// The decode of bytes that the caller keeps for its whole length. The
// bytes are not copied: a mapped file stays mapped until the end.
std::unique_ptr<PixelBuffer> DecodeKeptBytes(const BYTE* data, DWORD size, const ImageBound* bound,
                                             CImagingContext* imaging) {
  ::InterlockedIncrement(&g_decodes);
  if (!AdmittedByHeader(data, size, bound)) return nullptr;
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  LazyFactory factory(imaging);
  ComPtr<IWICStream> stream;
  if (!factory.Get() || FAILED(factory.Get()->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), size)))
    return nullptr;
  ComPtr<IWICBitmapDecoder> decoder = DecoderFor(factory, stream.Get(), StartsLikePng(data, size));
  return decoder ? DecodeFrame(factory, decoder.Get(), bound) : nullptr;
}

}  // namespace

std::unique_ptr<PixelBuffer> DecodeImageFile(const char* path, const ImageBound* bound, CImagingContext* imaging) {
  // A device or a pipe would answer a read never, or with endless bytes.
  UniqueKernelHandle file = OpenDiskFileForReading(path);
  LARGE_INTEGER length{};
  if (!file || !::GetFileSizeEx(file.get(), &length) || length.QuadPart <= 0 || length.QuadPart > MAXDWORD)
    return nullptr;
  const DWORD size = static_cast<DWORD>(length.QuadPart);
  // Its header first: a picture refused by its size is never read whole.
  BYTE head[24] = {};
  DWORD headSize = 0;
  const LARGE_INTEGER start{};
  if (!::ReadFile(file.get(), head, sizeof(head), &headSize, nullptr) ||
      !::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN))
    return nullptr;
  if (!AdmittedByHeader(head, headSize, bound)) {
    ::InterlockedIncrement(&g_decodes);
    return nullptr;
  }
  if (size <= kWholeReadLimit) {
    std::unique_ptr<BYTE[]> bytes = ReadWholeFile(file.get(), size);
    return bytes ? DecodeImageMemory(bytes.get(), size, bound, imaging) : nullptr;
  }
  FileView view(file.get(), size);
  return view.data() ? DecodeKeptBytes(view.data(), size, bound, imaging) : nullptr;
}

std::unique_ptr<PixelBuffer> DecodeImageMemory(const void* data, size_t size, const ImageBound* bound,
                                               CImagingContext* imaging) {
  if (!data || size == 0 || size > MAXDWORD) return nullptr;
  ::InterlockedIncrement(&g_decodes);
  if (!AdmittedByHeader(static_cast<const BYTE*>(data), size, bound)) return nullptr;
  ComApartment apartment;
  if (!apartment.usable()) return nullptr;
  LazyFactory factory(imaging);
  // A stream over its own copy of the bytes, which needs no factory.
  // The stream's first reference is handed over by address, not Attach:
  // MinGW's Attach adds a reference of its own, which would keep the stream
  // and its copy of the bytes for ever.
  ComPtr<IStream> stream;
  *stream.GetAddressOf() = ::SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size));
  if (!stream) return nullptr;
  ComPtr<IWICBitmapDecoder> decoder = DecoderFor(factory, stream.Get(), StartsLikePng(data, size));
  return decoder ? DecodeFrame(factory, decoder.Get(), bound) : nullptr;
}

long DecodedImageCount() { return ::InterlockedCompareExchange(&g_decodes, 0, 0); }

bool ThreadHasApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return SUCCEEDED(::CoGetApartmentType(&type, &qualifier));
}

}  // namespace sombrel
