/*
 * Loads each action's label text and measures it, giving the built-in layout one width per cell
 * and one height for all.
 */
#include "skin_labels.h"

#include "panel/skin.h"
#include "ui/handle.h"

namespace sombrel {

int LoadSkinLabel(HMODULE module, DWORD action, char (&text)[256]) {
  text[0] = '\0';
  const ActionRow* row = FindActionRow(action);
  // A null module would make LoadStringA search the host's executable.
  if (!module || !row || !row->labelId) return 0;
  const int length = ::LoadStringA(module, row->labelId, text, sizeof(text));
  return length > 0 ? length : 0;
}

void MeasureSkinLabels(HDC dc, HMODULE module, DWORD actions, UINT dpi, BuiltInSizes* sizes) {
  sizes->count = 0;
  sizes->labelHeight = 0;
  UniqueFont font = CSkin::CreateLabelFont(dpi);
  SelectionScope selected(dc, font.get());
  // CSkin::LayoutBuiltIn walks this table with the same test, so the nth width belongs to its nth
  // cell.
  for (const ActionRow& row : kPanelOrder) {
    if (!HasBuiltInCell(row, actions) || sizes->count >= kPanelButtonCount) continue;
    char text[256];
    const int length = LoadSkinLabel(module, row.flag, text);
    SIZE extent{};
    // A failed measurement still fills its slot with width 0; skipping it would shift later widths
    // onto the wrong cells.
    if (!dc || !::GetTextExtentPoint32A(dc, text, length, &extent)) extent = SIZE{};
    sizes->labelWidths[sizes->count++] = extent.cx;
    if (extent.cy > sizes->labelHeight) sizes->labelHeight = extent.cy;
  }
}

}  // namespace sombrel
