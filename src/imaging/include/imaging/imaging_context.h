// What an owner of pictures (a skin, a dialog) lends to the decodes and
// blends it asks for: one imaging factory, the PNG decoder's class object
// and one surface to premultiply into, so that all its pictures cost those
// once. It is handed to each call that uses it; a call given none makes
// what it needs for itself and lets go of it afterwards.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <cstddef>
#include <cstdint>

#include <wrl/client.h>

#include "ui/memory_bitmap.h"

namespace sombrel {

class CImagingContext {
 public:
  // Enters an apartment for the context's life only when the thread has none.
  CImagingContext();
  // Must end on the thread that made it, and is used only there: what it
  // holds lives in that thread's apartment.
  ~CImagingContext();
  CImagingContext(const CImagingContext&) = delete;
  CImagingContext& operator=(const CImagingContext&) = delete;

  // False when the thread could have no apartment: the context then lends
  // nothing, and each call makes its own (or fails as it would alone).
  bool usable() const { return usable_; }
  // Made at the first call. Null when no factory could be made; decodes
  // then make their own.
  IUnknown* factory();
  // The PNG decoder's class object, looked up at the first call; null when
  // it cannot be had.
  IClassFactory* pngDecoders();
  // A 32-bit top-down DIB section of at least width x height in a memory
  // DC, grown as needed and kept for the context's life: its rows start at
  // *bits, *stride bytes apart. Null when it cannot grow.
  HDC Scratch(int width, int height, uint8_t** bits, ptrdiff_t* stride);

 private:
  MemoryBitmap scratch_;
  uint8_t* scratchBits_ = nullptr;
  bool ownsApartment_ = false;
  bool usable_ = false;
  bool factoryTried_ = false;
  bool pngDecodersTried_ = false;
  Microsoft::WRL::ComPtr<IUnknown> factory_;  // an IWICImagingFactory
  Microsoft::WRL::ComPtr<IClassFactory> pngDecoders_;
};

}  // namespace sombrel
