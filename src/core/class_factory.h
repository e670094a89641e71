/*
 * Makes button objects for COM. A factory is born with one reference, its creator's, and counts as
 * a live object until destroyed.
 */
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace sombrel {

class CClassFactory final : public IClassFactory {
 public:
  explicit CClassFactory(REFCLSID clsid);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  // Private, so that lifetime ends through Release.
  ~CClassFactory();

  ULONG refs_ = 1;
  CLSID clsid_;
};

}  // namespace sombrel
