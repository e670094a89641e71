// While a scope lives on a thread, that thread's decodes share one imaging
// factory and enter no apartment of their own, and its blends premultiply
// into one surface. An owner of pictures (a panel, a dialog) holds one for
// its life, so its pictures cost one factory and one surface in all.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <cstddef>
#include <cstdint>

#include <wrl/client.h>

#include "ui/memory_bitmap.h"

namespace sombrel {

class CImagingScope {
 public:
  // Enters an apartment for the scope's life only when the thread has none.
  CImagingScope();
  // Must end on the thread that made it.
  ~CImagingScope();
  CImagingScope(const CImagingScope&) = delete;
  CImagingScope& operator=(const CImagingScope&) = delete;

  // The innermost scope of the calling thread, or null.
  static CImagingScope* Current();
  // Made at the first call. Null when no factory could be made; decodes
  // then make their own.
  IUnknown* factory();
  // The PNG decoder's class object, looked up at the first call; null when
  // it cannot be had.
  IClassFactory* pngDecoders();
  // A 32-bit top-down DIB section of at least width x height in a memory
  // DC, grown as needed and kept for the scope's life: its rows start at
  // *bits, *stride bytes apart. Null when it cannot grow.
  HDC Scratch(int width, int height, uint8_t** bits, ptrdiff_t* stride);

 private:
  MemoryBitmap scratch_;
  uint8_t* scratchBits_ = nullptr;
  bool ownsApartment_ = false;
  bool factoryTried_ = false;
  bool pngDecodersTried_ = false;
  Microsoft::WRL::ComPtr<IUnknown> factory_;  // an IWICImagingFactory
  Microsoft::WRL::ComPtr<IClassFactory> pngDecoders_;
  CImagingScope* outer_ = nullptr;
};

// Gives the per-thread slot of the scopes back to the system: the library's
// last act when it unloads (no scope may live then).
void ReleaseImagingScopeSlot();

}  // namespace sombrel
