// What every use of the Windows Imaging Component needs first: COM on the
// calling thread and a factory. Private to the imaging layer.
#pragma once
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

namespace sombrel {

class CImagingContext;

// The plug-in is called on the host's threads, which may or may not have
// COM. A thread without an apartment gets one for the call and leaves it
// again, so the thread is left as it was found; a thread that has one (the
// host's, normally) is used as it is. A thread already in the multithreaded
// apartment answers RPC_E_CHANGED_MODE: WIC works there too.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool usable() const { return usable_; }

 private:
  bool owned_ = false;
  bool usable_ = false;
};

// The context's factory when it has one, otherwise a new one.
Microsoft::WRL::ComPtr<IWICImagingFactory> ImagingFactory(CImagingContext* imaging);

}  // namespace sombrel
