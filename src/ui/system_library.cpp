/*
 * Loads a DLL from the system folder, first through the loader's search flag and, where the loader
 * rejects that flag, by a full path built here.
 */
#include "ui/system_library.h"

#include "ui/text.h"

namespace sombrel {

UniqueModule LoadSystemLibrary(const char* name) { return LoadSystemLibrary(name, &::LoadLibraryExA); }

UniqueModule LoadSystemLibrary(const char* name, LibraryLoader load) {
  if (!load) load = &::LoadLibraryExA;
  if (!name || !*name) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return UniqueModule();
  }
  UniqueModule module(load(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (module || ::GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // The flag is unknown to this loader: name the file in the system folder.
  char path[MAX_PATH] = "";
  const UINT length = ::GetSystemDirectoryA(path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return UniqueModule();
  const size_t nameLength = ::lstrlenA(name);
  // The 1 is the backslash, and >= leaves room for the terminator: after a 19-character folder a
  // name of 239 characters fits (259 < 260), one of 240 does not.
  if (length + 1 + nameLength >= sizeof(path)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return UniqueModule();
  }
  path[length] = '\\';
  CopyText(path + length + 1, sizeof(path) - length - 1, name);
  return UniqueModule(load(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace sombrel
