// The 192 x 96 icon sheet (six columns, three state rows): decoded each
// time the panel is laid out, and the largest picture the panel blends.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "dib_surface.h"
#include "imaging/image.h"
#include "res/resource.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

void DecodeSheet() {
  sombrel::CImage image(sombrel::kImageFormatPng);
  image.LoadPngResource(sombrel::PluginModule(), IDP_ICON_SHEET);
  g_sink += image.GetWidth();
}

// A thread that never entered COM: each decode then enters and leaves an
// apartment of its own, which tears COM down and builds it up again.
DWORD WINAPI DecodeWithoutApartment(void*) {
  Run("imaging/LoadPngResource/sheet-no-apartment", DecodeSheet);
  return 0;
}

}  // namespace

void RunImagingCases() {
  {
    const char* name = "imaging/LoadPngResource/sheet-192x96";
    sombrel::CImage probe(sombrel::kImageFormatPng);
    if (!probe.LoadPngResource(sombrel::PluginModule(), IDP_ICON_SHEET) || probe.GetWidth() != 192 ||
        probe.GetHeight() != 96) {
      Fail(name, "resource 1030 is not a 192 x 96 picture");
    } else {
      Run(name, DecodeSheet);
      if (Selected("imaging/LoadPngResource/sheet-no-apartment")) {
        HANDLE thread = ::CreateThread(nullptr, 0, DecodeWithoutApartment, nullptr, 0, nullptr);
        if (thread) {
          ::WaitForSingleObject(thread, INFINITE);
          ::CloseHandle(thread);
        }
      }
    }
  }
  {
    const char* name = "imaging/DrawAlpha/sheet-192x96";
    sombrel::CImage sheet(sombrel::kImageFormatPng);
    DibSurface surface(192, 96);
    const bool loaded = sheet.LoadPngResource(sombrel::PluginModule(), IDP_ICON_SHEET);
    // 1 means the picture was blended, not drawn by the opaque fallback.
    if (!loaded || !surface.valid() || sheet.DrawAlpha(surface.dc(), 0, 0) != 1 ||
        surface.CountPainted() == 0) {
      Fail(name, "the sheet was not blended");
    } else {
      Run(name, [&] { g_sink += sheet.DrawAlpha(surface.dc(), 0, 0); });
    }
  }
}

}  // namespace bench
