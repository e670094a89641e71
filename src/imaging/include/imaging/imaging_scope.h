// While a scope lives on a thread, that thread's decodes share one imaging
// factory and enter no apartment of their own. An owner of pictures (a
// panel, a dialog) holds one for its life, so decoding its pictures costs
// one factory in all.
#pragma once
#include <windows.h>
#include <unknwn.h>
#include <wrl/client.h>

namespace sombrel {

class CImagingScope {
 public:
  // Enters an apartment for the scope's life only when the thread has none.
  CImagingScope();
  // Must end on the thread that made it, innermost first.
  ~CImagingScope();
  CImagingScope(const CImagingScope&) = delete;
  CImagingScope& operator=(const CImagingScope&) = delete;

  // The innermost scope of the calling thread, or null.
  static CImagingScope* Current();
  // Null when no factory could be made; decodes then make their own.
  IUnknown* factory() const { return factory_.Get(); }

 private:
  bool ownsApartment_ = false;
  Microsoft::WRL::ComPtr<IUnknown> factory_;  // an IWICImagingFactory
  CImagingScope* outer_ = nullptr;
};

}  // namespace sombrel
