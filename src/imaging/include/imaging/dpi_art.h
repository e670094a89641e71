// The plug-in's own pictures, drawn at 100, 150 and 200 %, for any DPI.
#pragma once
#include <windows.h>

#include "imaging/image.h"

namespace sombrel {

// The PNG resources of one picture at its three scales.
struct ArtIds {
  int at100;
  int at150;
  int at200;
};

// The scale, in percent, of the drawing that serves dpi: the nearest one at
// or above dpi / 96, and 200 beyond it.
int ArtPercent(UINT dpi);

// The picture at dpi: the drawing of ArtPercent(dpi), as it is when it was
// drawn for exactly that DPI, otherwise scaled from its own DPI to dpi cell
// by cell (a sheet of columns x rows cells, a strip of rows). False, and an
// invalid image, when the resource cannot be decoded. The decode and the
// scaling use the imaging context when one is given. The library's own
// pictures are made once for each DPI and then shared (CImage::Share), so
// a caller may change its picture without reaching the next caller's.
bool LoadArt(HMODULE module, const ArtIds& ids, UINT dpi, CImage* out, int columns = 1, int rows = 1,
             CImagingContext* imaging = nullptr);

// The picture LoadArt has kept for these arguments, shared, without
// decoding anything; false when none is kept (or the module is not the
// library's own). A caller that would hand the decode to another thread
// takes a kept one here first, which costs less than the hand-over.
bool TakeKeptArt(HMODULE module, const ArtIds& ids, UINT dpi, CImage* out, int columns = 1, int rows = 1);

// Frees the library's pictures kept by LoadArt (when the library unloads,
// or for a test that counts decodes from nothing kept), and how many are kept.
void ForgetKeptArt();
int KeptArtCount();

}  // namespace sombrel
