#include "imaging/dpi_art.h"

#include "ui/dpi.h"

namespace sombrel {

int ArtPercent(UINT dpi) {
  if (dpi <= kBaseDpi) return 100;
  if (dpi <= kBaseDpi * 3 / 2) return 150;
  return 200;
}

bool LoadArt(HMODULE module, const ArtIds& ids, UINT dpi, CImage* out, int columns, int rows,
             CImagingContext* imaging) {
  if (!out) return false;
  const int percent = ArtPercent(dpi);
  const int id = percent == 100 ? ids.at100 : percent == 150 ? ids.at150 : ids.at200;
  if (!out->LoadPngResource(module, id, imaging)) return false;
  const UINT drawnFor = kBaseDpi * static_cast<UINT>(percent) / 100;
  if (drawnFor == dpi || columns <= 0 || rows <= 0) return true;
  const int cellWidth = ScaleBetweenDpis(out->GetWidth() / columns, drawnFor, dpi);
  const int cellHeight = ScaleBetweenDpis(out->GetHeight() / rows, drawnFor, dpi);
  // A picture that cannot be scaled is still better than none.
  if (cellWidth > 0 && cellHeight > 0) out->ScaleCells(columns, rows, cellWidth, cellHeight, imaging);
  return true;
}

}  // namespace sombrel
