#include "imaging/imaging_scope.h"

#include <objbase.h>
#include <wincodec.h>

#include <utility>

#include "imaging/wic_decoder.h"

namespace sombrel {
namespace {

// A plain pointer per thread: nothing to destroy at thread exit, when the
// apartment may already be gone.
thread_local CImagingScope* t_current = nullptr;

}  // namespace

CImagingScope::CImagingScope() : outer_(t_current) {
  if (!ThreadHasApartment()) {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ownsApartment_ = SUCCEEDED(hr);
    if (!ownsApartment_) return;  // no COM here: decodes try on their own
  }
  Microsoft::WRL::ComPtr<IWICImagingFactory> factory;
  if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&factory))))
    factory_ = std::move(factory);
  t_current = this;
}

CImagingScope::~CImagingScope() {
  if (t_current == this) t_current = outer_;
  // The factory goes first: it lived in this apartment.
  factory_.Reset();
  if (ownsApartment_) ::CoUninitialize();
}

CImagingScope* CImagingScope::Current() { return t_current; }

}  // namespace sombrel
