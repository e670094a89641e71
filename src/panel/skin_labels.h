// The built-in skin's labels: each action's name, from the module that
// gives the panel its texts, under its icon. A module that lacks a label
// shows none there.
#pragma once
#include <windows.h>

#include "builtin_layout.h"

namespace sombrel {

// The label of that action, empty when the module (or the action) has none;
// its length.
int LoadSkinLabel(HMODULE module, DWORD action, char (&text)[256]);

// The labels of the cells that the actions give the built-in skin, in the
// panel's order, measured on dc in the label font at dpi: sizes->count,
// labelWidths and labelHeight. A cell whose label cannot be measured is
// still a cell.
void MeasureSkinLabels(HDC dc, HMODULE module, DWORD actions, UINT dpi, BuiltInSizes* sizes);

// Whether that row of the table has a cell in the built-in skin for the
// actions.
inline bool HasBuiltInCell(const ActionRow& row, DWORD actions) {
  return row.sheetColumn >= 0 && (actions & row.flag) != 0;
}

}  // namespace sombrel
