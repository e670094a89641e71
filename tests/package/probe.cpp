// Questions the package tests ask inside a Wine prefix, answered on standard
// output:
//   package_probe create        HRESULT of CoCreateInstance for the button, as 0x%08X
//   package_probe hotkey        the hot key the button describes itself with, as 0x%04X
//   package_probe version FILE  the file's version resource, as a.b.c.d
//   package_probe red PNG       how many strongly red pixels the picture has
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "qel/qel_button.h"

namespace {

int Create() {
  ::CoInitialize(nullptr);
  IUnknown* button = nullptr;
  const HRESULT hr = ::CoCreateInstance(qel::CLSID_ShutdownButton, nullptr, CLSCTX_INPROC_SERVER, qel::IID_IQelButton,
                                        reinterpret_cast<void**>(&button));
  if (button) button->Release();
  ::CoUninitialize();
  // A failed creation is printed too and still exits with 0, because the HRESULT is the answer
  // asked for. The object is released before COM is shut down.
  std::printf("0x%08lX\n", static_cast<unsigned long>(hr));
  return 0;
}

// A new button's own hot key is none; the one it reports is the one in
// force, so a policy's shows here.
int HotKey() {
  ::CoInitialize(nullptr);
  qel::IQelButton* button = nullptr;
  HRESULT hr = ::CoCreateInstance(qel::CLSID_ShutdownButton, nullptr, CLSCTX_INPROC_SERVER, qel::IID_IQelButton,
                                  reinterpret_cast<void**>(&button));
  qel::ButtonDescription description{};
  if (SUCCEEDED(hr)) hr = button->GetProperty(qel::kPropDescription, 0, &description);
  if (button) button->Release();
  ::CoUninitialize();
  if (FAILED(hr)) return 1;
  std::printf("0x%04X\n", static_cast<unsigned>(description.hotKey));
  return 0;
}

int Version(const char* path) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  // Zero covers both an unreadable file and one without a version resource; nothing is printed
  // then.
  if (!size) return 1;
  std::vector<BYTE> data(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The info pointer leads into data's own buffer, so it is usable only while that vector lives.
  if (!::GetFileVersionInfoA(path, 0, size, data.data()) ||
      !::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info) {
    return 1;
  }
  // Each DWORD packs two 16-bit numbers: 0x00010002 and 0x00030004 print as 1.2.3.4.
  std::printf("%u.%u.%u.%u\n", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
              HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
  return 0;
}

// The bar paints nothing red of its own (grey face, blue caption): red
// pixels come from the button's icon.
int Red(const char* path) {
  wchar_t wide[MAX_PATH];
  // The -1 converts the terminating null as well; a path that does not fit in MAX_PATH characters
  // with it fails here, before COM is started.
  if (!::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) return 1;
  ::CoInitialize(nullptr);
  // Stays 1 until a count has been printed, so every failure below gives exit code 1.
  int result = 1;
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  UINT w = 0, h = 0;
  // Each step uses what an earlier one produced, and && stops at the first failure. Pointers not
  // reached stay null, which the releases at the end rely on.
  if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(wide, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                      WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(&w, &h))) {
    std::vector<BYTE> pixels(static_cast<size_t>(w) * h * 4);
    // Rows are w * 4 bytes with no padding, so the loop can walk the buffer four bytes at a time.
    if (SUCCEEDED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size()), pixels.data()))) {
      int red = 0;
      for (size_t i = 0; i < pixels.size(); i += 4) {
        // Bytes lie in the order blue, green, red, alpha, and alpha is not looked at. Red 200 with
        // green and blue 40 counts; red 200 with both at 150, a pale pink, does not.
        if (pixels[i + 2] > 150 && pixels[i + 1] < 110 && pixels[i] < 110) ++red;
      }
      std::printf("%d\n", red);
      result = 0;
    }
  }
  // All interfaces must be released before CoUninitialize, which may unload the code behind them.
  if (converter) converter->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (factory) factory->Release();
  ::CoUninitialize();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "create") == 0) return Create();
  if (argc == 2 && std::strcmp(argv[1], "hotkey") == 0) return HotKey();
  if (argc == 3 && std::strcmp(argv[1], "version") == 0) return Version(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "red") == 0) return Red(argv[2]);
  std::fprintf(stderr, "usage: package_probe create | hotkey | version FILE | red PNG\n");
  return 2;
}
