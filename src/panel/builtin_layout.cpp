#include "builtin_layout.h"

namespace sombrel {
namespace {

// The built-in background is drawn for cells centred here, inside a band
// that the panel grows around when they do not fit.
constexpr int kCentreX = 156;
constexpr int kCentreY = 100;
constexpr int kBandLeft = 20;
constexpr int kBandRight = 293;
constexpr int kBandTop = 45;
constexpr int kBandBottom = 155;
constexpr int kCellGap = 10;
constexpr int kRowGap = 10;
constexpr int kLabelGap = 5;
constexpr int kCancelMargin = 10;

// Each label is centred in its cell and the widest fills it, so two
// neighbours nearly as wide as the cell would read as one phrase ("Log off
// Restart"): the cells part until a line of the label font separates every
// two words.
int GapBetweenLabels(const BuiltInSizes& sizes, int cellWidth) {
  int gap = ScaleToDpi(kCellGap, sizes.dpi);
  for (int i = 0; i + 1 < sizes.count; ++i) {
    const int rightSlack = cellWidth - sizes.labelWidths[i] - (cellWidth - sizes.labelWidths[i]) / 2;
    const int leftSlack = (cellWidth - sizes.labelWidths[i + 1]) / 2;
    const int needed = sizes.labelHeight - rightSlack - leftSlack;
    if (needed > gap) gap = needed;
  }
  return gap;
}

}  // namespace

BuiltInBlock PlaceBuiltInCells(SIZE background, int cellWidth, int cellHeight, int columns, int rows, UINT dpi,
                               int cellGap) {
  const int centreX = ScaleToDpi(kCentreX, dpi), centreY = ScaleToDpi(kCentreY, dpi);
  const int bandLeft = ScaleToDpi(kBandLeft, dpi), bandRight = ScaleToDpi(kBandRight, dpi);
  // One row is centred well inside the band; rows above each other would
  // meet its edges, so they keep a gap's width from them.
  const int inset = rows > 1 ? ScaleToDpi(kRowGap, dpi) : 0;
  const int bandTop = ScaleToDpi(kBandTop, dpi) + inset, bandBottom = ScaleToDpi(kBandBottom, dpi) - inset;
  const int gap = cellGap < 0 ? ScaleToDpi(kCellGap, dpi) : cellGap;
  BuiltInBlock out{};
  RECT& cells = out.cells;
  const int width = (cellWidth + gap) * columns - gap;
  const int rowGap = ScaleToDpi(kRowGap, dpi);
  const int height = (cellHeight + rowGap) * rows - rowGap;
  cells.top = centreY - height / 2;
  cells.bottom = cells.top + height;
  cells.left = centreX - width / 2;
  cells.right = cells.left + width;

  if (cells.left < bandLeft) {
    cells.right += bandLeft - cells.left;
    cells.left = bandLeft;
  }
  out.panel.cx = cells.right > bandRight ? background.cx + (cells.right - bandRight) + (bandLeft - cells.left)
                                         : background.cx;
  if (cells.top < bandTop) {
    cells.bottom += bandTop - cells.top;
    cells.top = bandTop;
  }
  out.panel.cy = cells.bottom > bandBottom ? background.cy + (cells.bottom - bandBottom) + (bandTop - cells.top)
                                           : background.cy;
  return out;
}

BuiltInLayout LayOutBuiltIn(const BuiltInSizes& sizes) {
  BuiltInLayout out{};
  const int count = sizes.count < 0 ? 0 : sizes.count > kPanelButtonCount ? kPanelButtonCount : sizes.count;
  int widestLabel = 0;
  for (int i = 0; i < count; ++i) {
    if (sizes.labelWidths[i] > widestLabel) widestLabel = sizes.labelWidths[i];
  }
  const int cellWidth = widestLabel > sizes.icon.cx ? widestLabel : sizes.icon.cx;
  const int cellHeight = sizes.icon.cy + sizes.labelHeight + ScaleToDpi(kLabelGap, sizes.dpi);
  const int gap = GapBetweenLabels(sizes, cellWidth);

  // The fewest rows that keep the panel within the widest; the narrowest
  // arrangement when none does.
  BuiltInBlock placed{};
  int columns = count;
  out.rows = 1;
  for (int rows = 1; rows <= (count > 1 ? count : 1); ++rows) {
    columns = (count + rows - 1) / rows;
    out.rows = columns > 0 ? (count + columns - 1) / columns : 1;
    placed = PlaceBuiltInCells(sizes.background, cellWidth, cellHeight, columns, out.rows, sizes.dpi, gap);
    if (sizes.widest <= 0 || placed.panel.cx <= sizes.widest) break;
  }
  out.panel = placed.panel;
  out.cells = placed.cells;
  const int rowGap = ScaleToDpi(kRowGap, sizes.dpi);

  const int blockWidth = placed.cells.right - placed.cells.left;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns, column = i % columns;
    const int inRow = count - row * columns < columns ? count - row * columns : columns;
    const int rowWidth = (cellWidth + gap) * inRow - gap;
    const int x = placed.cells.left + (blockWidth - rowWidth) / 2 + column * (cellWidth + gap);
    const int y = placed.cells.top + row * (cellHeight + rowGap);
    BuiltInCell& cell = out.cell[i];
    cell.icon.left = x + cellWidth / 2 - sizes.icon.cx / 2;
    cell.icon.top = y;
    cell.icon.right = cell.icon.left + sizes.icon.cx;
    cell.icon.bottom = y + sizes.icon.cy;
    cell.label = RECT{x, y + cellHeight - sizes.labelHeight, x + cellWidth, y + cellHeight};
  }

  const int margin = ScaleToDpi(kCancelMargin, sizes.dpi);
  out.cancel.left = out.panel.cx - sizes.cancel.cx - margin;
  out.cancel.top = out.panel.cy - sizes.cancel.cy - margin;
  out.cancel.right = out.cancel.left + sizes.cancel.cx;
  out.cancel.bottom = out.cancel.top + sizes.cancel.cy;
  return out;
}

}  // namespace sombrel
