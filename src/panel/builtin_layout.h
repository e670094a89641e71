// The built-in skin's arrangement, as arithmetic on sizes at one DPI: a cell
// per action, its icon over its label, in rows centred on the background's
// band; the panel grows around the cells where they do not fit the band,
// and Cancel keeps to its bottom-right corner. The cells stay in one row
// while that row keeps the panel within the widest it may be; beyond that
// they wrap into as few rows as keep it there (two, for the actions there
// are), the upper rows full and every row centred.
#pragma once
#include <windows.h>

#include "power/shutdown_action.h"
#include "ui/dpi.h"

namespace sombrel {

struct BuiltInSizes {
  SIZE background;
  SIZE icon;
  SIZE cancel;  // one row of its strip
  int count;    // cells, at most kPanelButtonCount
  int labelWidths[kPanelButtonCount];  // each cell's label, in the panel's order
  int labelHeight;                     // the tallest label's
  int widest;                          // the widest the panel may be; 0: any width
  UINT dpi;
};

struct BuiltInCell {
  RECT icon;
  RECT label;
};

struct BuiltInLayout {
  SIZE panel;
  int rows;
  RECT cells;  // every row of cells together
  BuiltInCell cell[kPanelButtonCount];
  RECT cancel;
};

BuiltInLayout LayOutBuiltIn(const BuiltInSizes& sizes);

// The band arithmetic alone: `rows` rows of up to `columns` cells each,
// cellGap apart side by side (negative: the usual 10 at dpi) and 10 at dpi
// one above the other, placed in a background of that size (all at dpi),
// several rows 10 inside the band's top and bottom; the cells' rectangle
// and the panel's size that makes room for it.
struct BuiltInBlock {
  RECT cells;
  SIZE panel;
};
BuiltInBlock PlaceBuiltInCells(SIZE background, int cellWidth, int cellHeight, int columns, int rows = 1,
                               UINT dpi = kBaseDpi, int cellGap = -1);

}  // namespace sombrel
