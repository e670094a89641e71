#include "settings/skin_list.h"

#include <shlwapi.h>

#include "panel/skin_folders.h"
#include "ui/handle.h"
#include "ui/text.h"

namespace sombrel {

void CSkinList::Fill(HWND combo, const char* builtInName, const char* skinPath) {
  const LRESULT item = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(builtInName));
  ::SendMessageA(combo, CB_SETITEMDATA, item, kBuiltInData);

  // The plug-in's skins first: one of the user's with the same folder name
  // is that one.
  char folder[MAX_PATH];
  if (SkinsFolder(folder)) ListSkinsIn(combo, folder);
  // Made once, where the skins page tells the user to put a skin; the
  // shell's making of a folder is dear, so not again on every opening.
  if (UserSkinsFolder(folder, false) &&
      (::GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES || UserSkinsFolder(folder, true))) {
    ListSkinsIn(combo, folder);
  }

  SelectItemWithData(combo, kBuiltInData);
  char current[MAX_PATH];
  if (!ResolveSkinPath(skinPath, current)) return;
  for (int i = 0; i < count(); ++i) {
    if (lstrcmpiA(Record(i), current) == 0) {
      SelectItemWithData(combo, i);
      return;
    }
  }
}

void CSkinList::ListSkinsIn(HWND combo, const char* folder) {
  char pattern[MAX_PATH];
  if (!JoinPath(pattern, folder, "*")) return;
  WIN32_FIND_DATAA found;
  UniqueFind find(::FindFirstFileA(pattern, &found));
  if (!find) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (lstrcmpA(found.cFileName, ".") == 0 || lstrcmpA(found.cFileName, "..") == 0) continue;
    // A folder whose description file's path would not fit is skipped,
    // never cut into another path.
    char description[MAX_PATH];
    if (!JoinPath(description, folder, found.cFileName) || !::PathAddBackslashA(description) ||
        lstrlenA(description) + lstrlenA(kSkinDescriptionFile) >= MAX_PATH) {
      continue;
    }
    lstrcatA(description, kSkinDescriptionFile);
    // Listed only where its stored path leads back to it: a folder of the
    // user's that one beside the plug-in shadows is not offered.
    char resolved[MAX_PATH];
    if (!ResolveSkinPath(RelativeSkinPath(description), resolved) || lstrcmpiA(resolved, description) != 0) continue;
    char name[255] = "";
    ::GetPrivateProfileStringA("general", "Name", "", name, sizeof(name), description);
    if (!name[0]) continue;
    Entry entry;
    CopyText(entry.path, description);
    if (!skins_.Append(entry)) return;
    const LRESULT item = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageA(combo, CB_SETITEMDATA, item, skins_.count() - 1);
  } while (::FindNextFileA(find.get(), &found));
}

const char* CSkinList::Record(int index) const {
  const Entry* entry = skins_.Item(index);
  return entry ? entry->path : "";
}

void CSkinList::SelectItemWithData(HWND combo, LRESULT data) {
  const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (::SendMessageA(combo, CB_GETITEMDATA, i, 0) == data) {
      ::SendMessageA(combo, CB_SETCURSEL, i, 0);
      return;
    }
  }
}

const char* CSkinList::SelectedPath(HWND combo) const {
  const LRESULT selected = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return "";
  const LRESULT data = ::SendMessageA(combo, CB_GETITEMDATA, selected, 0);
  if (data < 0 || data >= count()) return "";
  return RelativeSkinPath(Record(static_cast<int>(data)));
}

}  // namespace sombrel
