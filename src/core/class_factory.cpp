#include "class_factory.h"

#include <wrl/client.h>

#include <new>

#include "module_state.h"
#include "shutdown_btn.h"
#include "qel/qel_button.h"

namespace sombrel {

CClassFactory::CClassFactory(REFCLSID clsid) : clsid_(clsid) { ObjectCreated(); }

CClassFactory::~CClassFactory() { ObjectDestroyed(); }

HRESULT CClassFactory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CClassFactory::AddRef() { return ++refs_; }

ULONG CClassFactory::Release() {
  if (--refs_ == 0) {
    delete this;
    return 0;
  }
  return refs_;
}

HRESULT CClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!IsEqualCLSID(clsid_, qel::CLSID_ShutdownButton)) return E_FAIL;
  // Made with its first reference, which the holder takes over. Through the
  // address, not Attach: MinGW's Attach adds a reference of its own.
  Microsoft::WRL::ComPtr<CShutdownBtn> button;
  *button.GetAddressOf() = new (std::nothrow) CShutdownBtn();
  if (!button) return E_OUTOFMEMORY;
  return button->QueryInterface(iid, out);
}

// A lock would not keep the library loaded anyway: the host decides by the
// live-object count alone.
HRESULT CClassFactory::LockServer(BOOL) { return E_NOTIMPL; }

}  // namespace sombrel
