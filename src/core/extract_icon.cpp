#include "extract_icon.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "ui/disk_file.h"
#include "ui/handle.h"
#include "ui/system_library.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// The system's replacements for the shell library's icons, when the value
// for this index names a file that exists.
bool ShellIconOverride(int index, char (&file)[MAX_PATH], int* overrideIndex) {
  UniqueKey key;
  if (::RegOpenKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Icons",
                    key.put()) != ERROR_SUCCESS) {
    return false;
  }
  char name[16];
  ::wsprintfA(name, "%d", index);
  char value[MAX_PATH] = "";
  DWORD type = REG_SZ;
  DWORD size = sizeof(value) - 1;  // room for a terminator the stored data may lack
  if (::RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
    return false;
  }
  value[size < sizeof(value) ? size : sizeof(value) - 1] = '\0';
  // Cuts the index off value in place, so this has to come before the file test: "a.dll,3" leaves
  // "a.dll" and gives 3, and a value without a comma gives 0.
  const int parsedIndex = ::PathParseIconLocationA(value);
  char expanded[MAX_PATH] = "";
  DWORD n = ::ExpandEnvironmentStringsA(value, expanded, sizeof(expanded));
  // The count includes the terminator, so one above the buffer size means the expanded path did
  // not fit.
  if (n == 0 || n > sizeof(expanded) || !::PathFileExistsA(expanded)) return false;
  CopyText(file, expanded);
  *overrideIndex = parsedIndex;
  return true;
}

HICON FromPrivateExtract(const char* file, int index, int size) {
  UniqueModule user32 = LoadSystemLibrary("user32.dll");
  if (!user32) return nullptr;
  using Fn = UINT(WINAPI*)(LPCSTR, int, int, int, HICON*, UINT*, UINT, UINT);
  auto extract = reinterpret_cast<Fn>(::GetProcAddress(user32.get(), "PrivateExtractIconsA"));
  if (!extract) return nullptr;
  HICON icon = nullptr;
  UINT count = extract(file, index, size, size, &icon, nullptr, 1, LR_LOADFROMFILE);
  if (count == 0 || count == 0xFFFFFFFF) return nullptr;
  return icon;
}

struct GroupSearch {
  int remaining = 0;
  LPCSTR name = nullptr;  // an integer identifier, or the copy below
  std::unique_ptr<char[]> copy;
  bool found = false;
};

BOOL CALLBACK PickGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* search = reinterpret_cast<GroupSearch*>(param);
  // Counts down the groups to pass over: index 2 skips two and stops at the third. An index past
  // the last group never gets further, and found stays false.
  if (search->remaining-- > 0) return TRUE;
  if (IS_INTRESOURCE(name)) {
    search->name = name;
  } else {
    // The string lives only during the callback.
    const size_t length = std::strlen(name) + 1;
    search->copy.reset(new (std::nothrow) char[length]);
    if (search->copy) std::memcpy(search->copy.get(), name, length);
    search->name = search->copy.get();
  }
  // A failed copy leaves name null, which the caller then sees as nothing found.
  search->found = search->name != nullptr;
  return FALSE;
}

HICON FromResources(const char* file, int index, int size) {
  // Mapped as data, so none of the file's code runs. The mapping must outlast the resource
  // pointers taken below.
  UniqueModule module(::LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return nullptr;
  GroupSearch search;
  search.remaining = index;
  if (index >= 0) {
    ::EnumResourceNamesA(module.get(), RT_GROUP_ICON, PickGroup, reinterpret_cast<LONG_PTR>(&search));
  } else {
    // A negative index is an identifier, so -5 asks for group 5. Whether it exists shows only in
    // the FindResourceA call below.
    search.name = MAKEINTRESOURCEA(static_cast<WORD>(-index));
    search.found = true;
  }
  HICON icon = nullptr;
  if (search.found) {
    HRSRC group = ::FindResourceA(module.get(), search.name, RT_GROUP_ICON);
    HGLOBAL groupData = group ? ::LoadResource(module.get(), group) : nullptr;
    auto* directory = groupData ? static_cast<BYTE*>(::LockResource(groupData)) : nullptr;
    if (directory) {
      // A group only lists its images; this picks the identifier of the one that fits size best,
      // and the icon is then created from that image at exactly size.
      const int id = ::LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
      HRSRC image = id ? ::FindResourceA(module.get(), MAKEINTRESOURCEA(id), RT_ICON) : nullptr;
      HGLOBAL imageData = image ? ::LoadResource(module.get(), image) : nullptr;
      auto* bits = imageData ? static_cast<BYTE*>(::LockResource(imageData)) : nullptr;
      if (bits) {
        icon = ::CreateIconFromResourceEx(bits, ::SizeofResource(module.get(), image), TRUE, 0x00030000, size, size,
                                          LR_DEFAULTCOLOR);
      }
    }
  }
  return icon;
}

}  // namespace

HICON ExtractShellIcon(const char* file, int index, bool preferLarge) {
  // The shell reads a device or a pipe as it reads a file, and may wait on
  // it for ever.
  if (!file || OpensAsDevice(file)) return nullptr;
  UniqueIcon large, small;
  const UINT count = ::ExtractIconExA(file, index, large.put(), small.put(), 1);
  // UINT_MAX is a failure too (a missing file), and the handles are then not
  // to be trusted.
  if (count == 0 || count == UINT_MAX) {
    large.release();
    small.release();
    return nullptr;
  }
  // The one not taken is destroyed with its holder.
  if (preferLarge) return large ? large.release() : small.release();
  return small ? small.release() : large.release();
}

HICON ExtractIconOfSize(const char* file, int index, int size) {
  if (!file) return nullptr;
  char path[MAX_PATH] = "";
  bool overridden = false;
  if (lstrcmpiA(::PathFindFileNameA(file), "shell32.dll") == 0) {
    int overrideIndex = 0;
    overridden = ShellIconOverride(index, path, &overrideIndex);
    if (overridden) index = overrideIndex;
  }
  if (!overridden) {
    DWORD n = ::ExpandEnvironmentStringsA(file, path, sizeof(path));
    if (n == 0 || n > sizeof(path)) CopyText(path, file);
  }
  // Each way below reads the file; a device or a pipe may never answer.
  if (OpensAsDevice(path)) return nullptr;

  HICON icon = FromPrivateExtract(path, index, size);
  if (!icon) icon = FromResources(path, index, size);
  if (!icon) icon = static_cast<HICON>(::LoadImageA(nullptr, path, IMAGE_ICON, size, size, LR_LOADFROMFILE));
  if (!icon) icon = ExtractShellIcon(path, index, size >= 32);
  return icon;
}

}  // namespace sombrel
