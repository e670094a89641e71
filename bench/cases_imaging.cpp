// The 192 x 96 icon sheet, the largest picture of the built-in skin: decoded
// through the image class (with and without an imaging context, and on a
// thread that never entered COM) against the same WIC calls on a factory
// kept aside; blended against AlphaBlend of a premultiplied bitmap kept aside.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <vector>

#include "bench_runner.h"
#include "cases.h"
#include "dib_surface.h"
#include "imaging/image.h"
#include "imaging/imaging_context.h"
#include "res/resource.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using Microsoft::WRL::ComPtr;

namespace bench {
namespace {

// Constructs a new image object on each call, so a sample covers the whole load; adding the width
// to g_sink gives the result a use.
void DecodeSheetIn(sombrel::CImagingContext* imaging) {
  sombrel::CImage image(sombrel::kImageFormatPng);
  image.LoadPngResource(sombrel::PluginModule(), IDP_ICON_SHEET, imaging);
  g_sink += image.GetWidth();
}

void DecodeSheet() { DecodeSheetIn(nullptr); }

// The least the imaging component can be asked for the same pixels.
class RawDecoder {
 public:
  // Finds the resource and creates the factory once, which keeps both out of the time Decode
  // takes. A failed step leaves data_ or factory_ null, and Decode then returns false.
  RawDecoder() {
    HRSRC resource = ::FindResourceA(sombrel::PluginModule(), MAKEINTRESOURCEA(IDP_ICON_SHEET), "PNG");
    HGLOBAL loaded = resource ? ::LoadResource(sombrel::PluginModule(), resource) : nullptr;
    // The pointer refers to the module's own mapped resource: it needs no freeing, but is good
    // only while the plug-in stays loaded.
    data_ = loaded ? static_cast<BYTE*>(::LockResource(loaded)) : nullptr;
    size_ = resource ? ::SizeofResource(sombrel::PluginModule(), resource) : 0;
    ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory_));
    // One DWORD per 32-bit pixel: 192 * 96 = 18432 entries, or 73728 bytes, which matches the
    // 768-byte stride times 96 rows that Decode passes to CopyPixels.
    pixels_.resize(192 * 96);
  }
  // The && chain stops at the first failure, and the local ComPtrs release whatever was made by
  // then. The stream reads data_ in place without copying it.
  bool Decode() {
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    return factory_ && data_ && SUCCEEDED(factory_->CreateStream(&stream)) &&
           SUCCEEDED(stream->InitializeFromMemory(data_, size_)) &&
           SUCCEEDED(factory_->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                       &decoder)) &&
           SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory_->CreateFormatConverter(&converter)) &&
           SUCCEEDED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                           nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
           SUCCEEDED(converter->CopyPixels(nullptr, 192 * 4, static_cast<UINT>(pixels_.size() * 4),
                                           reinterpret_cast<BYTE*>(pixels_.data())));
  }

 private:
  ComPtr<IWICImagingFactory> factory_;
  BYTE* data_ = nullptr;
  DWORD size_ = 0;
  std::vector<DWORD> pixels_;
};

// A thread that never entered COM: each decode then enters and leaves an
// apartment of its own.
DWORD WINAPI DecodeWithoutApartment(void* parameter) {
  RawDecoder* raw = static_cast<RawDecoder*>(parameter);
  Compare({"imaging/decode/sheet-no-apartment", "WIC on a kept factory (main thread)"}, Timed(DecodeSheet),
          Timed([raw] { raw->Decode(); }));
  return 0;
}

}  // namespace

void RunImagingCases() {
  RawDecoder raw;
  sombrel::CImage probe(sombrel::kImageFormatPng);
  // Proves that both sides can decode before anything is timed. The size check matters because 192
  // and 96 are fixed in the buffer and the blits; probe stays loaded for the blending case below.
  if (!raw.Decode() || !probe.LoadPngResource(sombrel::PluginModule(), IDP_ICON_SHEET) ||
      probe.GetWidth() != 192 || probe.GetHeight() != 96) {
    Fail("imaging/decode", "resource 1030 is not a 192 x 96 picture");
    return;
  }
  Compare({"imaging/decode/sheet", "WIC on a kept factory"}, Timed(DecodeSheet), Timed([&] { raw.Decode(); }));
  {
    // Lives across the whole comparison, so the samples share one context, and ends with this
    // block before the next case starts.
    sombrel::CImagingContext imaging;
    Compare({"imaging/decode/sheet-in-scope", "WIC on a kept factory"}, Timed([&] { DecodeSheetIn(&imaging); }),
            Timed([&] { raw.Decode(); }));
  }
  if (Selected("imaging/decode/sheet-no-apartment")) {
    // The thread gets the address of the local raw, so the endless wait below must finish before
    // this function may return.
    HANDLE thread = ::CreateThread(nullptr, 0, DecodeWithoutApartment, &raw, 0, nullptr);
    if (thread) {
      ::WaitForSingleObject(thread, INFINITE);
      ::CloseHandle(thread);
    }
  }

  const char* blendName = "imaging/DrawAlpha/sheet";
  DibSurface surface(192, 96);
  // CountPainted catches a blend that reports success yet leaves every pixel zero.
  if (!surface.valid() || probe.DrawAlpha(surface.dc(), 0, 0) != 1 || surface.CountPainted() == 0) {
    Fail(blendName, "the sheet was not blended");
    return;
  }
  // Destruction runs in reverse order, so the selection scope ends before the DC and the bitmap it
  // was given.
  sombrel::UniqueBitmap kept(probe.CreatePremultipliedBitmap());
  sombrel::UniqueMemoryDc keptDc(::CreateCompatibleDC(surface.dc()));
  sombrel::SelectionScope selected(keptDc.get(), kept.get());
  // A constant alpha of 255 leaves the per-pixel alpha in sole control; AC_SRC_ALPHA requires
  // premultiplied colours, so white at alpha 128 is stored as 128.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  Compare({blendName, "AlphaBlend of a kept premultiplied bitmap"},
          Timed([&] { g_sink += probe.DrawAlpha(surface.dc(), 0, 0); }),
          Timed([&] { ::AlphaBlend(surface.dc(), 0, 0, 192, 96, keptDc.get(), 0, 0, 192, 96, blend); }));
}

}  // namespace bench
