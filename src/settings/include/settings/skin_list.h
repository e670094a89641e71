// The skins the settings dialog offers: the named skins of the skins folder
// beside the plug-in, then of the user's own, each kept as the full path of
// its description file. The dialog's skin box lists them by name with the
// record's index as item data; the built-in skin's entry has kBuiltInData.
// Item data, not position, links an entry to its record (the box sorts).
#pragma once
#include <windows.h>

#include "ui/grow_array.h"

namespace sombrel {

class CSkinList {
 public:
  static constexpr int kRecordSize = 515;
  static constexpr LRESULT kBuiltInData = -1;

  CSkinList() = default;
  CSkinList(const CSkinList&) = delete;
  CSkinList& operator=(const CSkinList&) = delete;

  // Lists the built-in entry (named builtInName) and every named skin into
  // combo, and selects the skin stored as skinPath (relative, any letter
  // case), or else the built-in entry. Meant once per dialog.
  void Fill(HWND combo, const char* builtInName, const char* skinPath);

  int count() const { return skins_.count(); }
  // "" outside 0..count() - 1.
  const char* Record(int index) const;
  // The stored (relative) path of the skin selected in combo; "" for the
  // built-in skin or no selection.
  const char* SelectedPath(HWND combo) const;

 private:
  struct Entry {
    char path[kRecordSize];
  };
  // Appends the named skins of one skins folder to the list and the box.
  void ListSkinsIn(HWND combo, const char* folder);
  static void SelectItemWithData(HWND combo, LRESULT data);

  CGrowArray<Entry> skins_;
};

}  // namespace sombrel
