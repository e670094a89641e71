// The launch bar repaints every button on each hover, press and redraw: one
// Paint at 32 px once the icon has been built and cached, against DrawIconEx
// of the same icon.
#include <windows.h>

#include "bench_runner.h"
#include "core/shutdown_btn.h"
#include "cases.h"
#include "dib_surface.h"
#include "res/resource.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

// Answers only what Paint asks: the icon size and the drawing origin.
class PaintHost : public qel::IQelButtonHost {
 public:
  explicit PaintHost(DWORD iconSize) : iconSize_(iconSize) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetButtonMetrics(qel::ButtonMetrics* metrics) override {
    if (metrics) metrics->iconSize = iconSize_;
    return S_OK;
  }
  HWND STDMETHODCALLTYPE GetParentWindow() override { return nullptr; }
  HRESULT STDMETHODCALLTYPE NotifyChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Unused1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDrawOrigin(POINT* origin) override {
    if (origin) *origin = POINT{4, 4};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unused2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RefreshButton(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetButtonHotKey(DWORD, DWORD, DWORD) override { return S_OK; }

 private:
  DWORD iconSize_;
};

}  // namespace

void RunButtonCases() {
  const char* name = "button/Paint/32px-cached-icon";
  if (!Selected(name)) return;
  PaintHost host(32);
  sombrel::CShutdownBtn* button = new sombrel::CShutdownBtn();
  button->SetHost(&host);
  DibSurface surface(40, 40);
  const POINT origin{0, 0};
  // The first Paint builds the icon; the check shows it was built at 32 px
  // and drawn, so the timed calls take the cached path.
  button->Paint(surface.dc(), &origin, 0);
  if (!surface.valid() || button->hostIconSize() != 32 || surface.CountPainted() == 0) {
    Fail(name, "the button drew no 32 px icon");
  } else {
    sombrel::UniqueIcon icon(static_cast<HICON>(
        ::LoadImageA(sombrel::PluginModule(), MAKEINTRESOURCEA(IDI_BUTTON), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR)));
    Compare({name, "DrawIconEx of the icon at 32 px"}, Timed([&] { button->Paint(surface.dc(), &origin, 0); }),
            Timed([&] { ::DrawIconEx(surface.dc(), 4, 4, icon.get(), 32, 32, 0, nullptr, DI_NORMAL); }));
  }
  button->SetHost(nullptr);
  button->Release();
}

}  // namespace bench
