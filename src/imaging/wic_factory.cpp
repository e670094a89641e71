/*
 * Joins COM on the calling thread and obtains a WIC factory there; a usable ComApartment comes
 * first and must outlast the returned pointer, since its destructor may uninitialize COM.
 */
#include "wic_factory.h"

#include <objbase.h>

#include "imaging/imaging_context.h"
#include "wic_decoder.h"

using Microsoft::WRL::ComPtr;

namespace sombrel {

ComApartment::ComApartment() {
  // owned_ stays false here, so the destructor leaves the existing apartment alone.
  if (ThreadHasApartment()) {
    usable_ = true;
    return;
  }
  HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  owned_ = SUCCEEDED(hr);  // S_FALSE too: it counts and must be balanced
  usable_ = owned_ || hr == RPC_E_CHANGED_MODE;
}

ComApartment::~ComApartment() {
  if (owned_) ::CoUninitialize();
}

ComPtr<IWICImagingFactory> ImagingFactory(CImagingContext* imaging) {
  ComPtr<IWICImagingFactory> factory;
  // A null context, one without a factory and a failed query all fall through to creating one.
  if (IUnknown* kept = imaging ? imaging->factory() : nullptr) {
    if (SUCCEEDED(kept->QueryInterface(IID_PPV_ARGS(&factory)))) return factory;
  }
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
    return nullptr;
  return factory;
}

}  // namespace sombrel
