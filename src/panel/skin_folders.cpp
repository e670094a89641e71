#include "panel/skin_folders.h"

#include <shlobj.h>

#include <cstring>

#include "ui/plugin_module.h"
#include "ui/text.h"
#include "ui/user_folders.h"

namespace sombrel {
namespace {

constexpr char kSkinsFolderName[] = "skins\\";
constexpr char kUserSkinsFolder[] = "Sombrel\\skins\\";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EndWithSeparator(char (&path)[MAX_PATH]) {
  const size_t used = std::strlen(path);
  if (used > 0 && IsSeparator(path[used - 1])) return true;
  return JoinPath(path, path, "\\");
}

bool Fail(char (&path)[MAX_PATH]) {
  path[0] = '\0';
  return false;
}

bool IsFile(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// fullPath within folder (compared without regard to case): what follows.
const char* After(const char* fullPath, const char* folder) {
  const size_t length = std::strlen(folder);
  if (length == 0 || std::strlen(fullPath) <= length) return nullptr;
  // CompareString rather than a byte loop: a double-byte folder name must
  // not match half a character.
  if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, fullPath, static_cast<int>(length), folder,
                       static_cast<int>(length)) != CSTR_EQUAL) {
    return nullptr;
  }
  return fullPath + length;
}

// The system drops trailing dots and blanks of an element, so "..." and
// ".. " climb as ".." does.
bool ClimbsUp(const char* begin, const char* end) {
  int dots = 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p == '.') {
      ++dots;
    } else if (*p != ' ') {
      return false;
    }
  }
  return dots >= 2;
}

}  // namespace

bool JoinPath(char (&path)[MAX_PATH], const char* folder, const char* name) {
  const size_t head = folder ? std::strlen(folder) : 0;
  const size_t tail = name ? std::strlen(name) : 0;
  if (head + tail >= MAX_PATH) {
    path[0] = '\0';
    return false;
  }
  std::memmove(path, folder, head);
  if (tail) std::memcpy(path + head, name, tail);
  path[head + tail] = '\0';
  return true;
}

void KeepFolder(char* path) {
  char* end = path;
  for (char* p = path; *p; p = ::CharNextA(p)) {
    if (IsSeparator(*p)) end = p + 1;
  }
  *end = '\0';
}

bool SkinsFolder(char (&folder)[MAX_PATH]) {
  const DWORD length = ::GetModuleFileNameA(PluginModule(), folder, MAX_PATH);
  // A full buffer means the module path itself was cut.
  if (length == 0 || length >= MAX_PATH) return Fail(folder);
  folder[length] = '\0';
  KeepFolder(folder);
  if (!JoinPath(folder, folder, kSkinsFolderName)) return Fail(folder);
  return true;
}

bool UserSkinsFolder(char (&folder)[MAX_PATH], bool create) {
  folder[0] = '\0';
  if (!UserAppDataFolder(folder)) {
    return Fail(folder);
  }
  if (!EndWithSeparator(folder) || !JoinPath(folder, folder, kUserSkinsFolder)) return Fail(folder);
  if (create && ::SHCreateDirectoryExA(nullptr, folder, nullptr) != ERROR_SUCCESS &&
      ::GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) {
    return Fail(folder);
  }
  return true;
}

bool IsNameWithinFolder(const char* name) {
  if (!name || !*name || IsSeparator(name[0])) return false;
  const char* element = name;
  for (const char* p = name;; ++p) {
    // The second byte of a double-byte character may look like a
    // backslash; it is no separator.
    if (::IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
      ++p;
      continue;
    }
    // A colon is a drive ("C:\x", "C:x") or a stream of a file.
    if (*p == ':') return false;
    if (*p == '\0' || IsSeparator(*p)) {
      if (ClimbsUp(element, p)) return false;
      if (*p == '\0') return true;
      element = p + 1;
    }
  }
}

bool ResolveSkinPath(const char* relative, char (&full)[MAX_PATH]) {
  full[0] = '\0';
  // One that climbs out (or names a drive) would reach any file at all.
  if (!IsNameWithinFolder(relative)) return false;
  char folder[MAX_PATH];
  const bool besidePlugIn = SkinsFolder(folder) && JoinPath(full, folder, relative);
  if (besidePlugIn && IsFile(full)) return true;
  char user[MAX_PATH];
  char inUser[MAX_PATH];
  if (UserSkinsFolder(user, false) && JoinPath(inUser, user, relative) && IsFile(inUser)) {
    CopyText(full, inUser);
    return true;
  }
  // Neither has it: the plug-in's path, which fails to load as before.
  return besidePlugIn || Fail(full);
}

const char* RelativeSkinPath(const char* fullPath) {
  if (!fullPath) return "";
  char folder[MAX_PATH];
  if (SkinsFolder(folder)) {
    if (const char* rest = After(fullPath, folder)) return rest;
  }
  if (UserSkinsFolder(folder, false)) {
    if (const char* rest = After(fullPath, folder)) return rest;
  }
  return "";
}

}  // namespace sombrel
