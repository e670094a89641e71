#include "ui/module_version.h"

#include <cstring>
#include <memory>
#include <new>

namespace sombrel {

bool ModuleFileVersion(HMODULE module, DWORD* versionMS, DWORD* versionLS) {
  char path[MAX_PATH] = "";
  // A full buffer means the path was cut: another file's version must not
  // stand in for the module's.
  const DWORD length = ::GetModuleFileNameA(module, path, sizeof(path));
  if (length == 0 || length >= sizeof(path)) return false;
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return false;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
  if (!block) return false;
  bool found = false;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  if (::GetFileVersionInfoA(path, 0, size, block.get()) &&
      ::VerQueryValueA(block.get(), "\\", reinterpret_cast<void**>(&info), &infoSize) && info &&
      infoSize >= sizeof(VS_FIXEDFILEINFO)) {
    if (versionMS) *versionMS = info->dwFileVersionMS;
    if (versionLS) *versionLS = info->dwFileVersionLS;
    found = true;
  }
  return found;
}

bool ModuleLanguageName(HMODULE module, char (&name)[3]) {
  name[0] = '\0';
  // From the module's resources rather than its file: a module loaded as
  // data has no file name to read.
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
  if (!found) return false;
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return false;
  // VerQueryValueA converts in place and writes past the resource's end, so
  // it works on a copy with room for that.
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[2 * static_cast<size_t>(size)]());
  if (!block) return false;
  std::memcpy(block.get(), bytes, size);
  WORD* translation = nullptr;
  UINT length = 0;
  if (!::VerQueryValueA(block.get(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      !translation || length < 2 * sizeof(WORD))
    return false;
  char iso[9] = "";
  const LCID locale = MAKELCID(translation[0], SORT_DEFAULT);
  if (::GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, iso, sizeof(iso)) != 3) return false;
  for (int i = 0; i < 2; ++i) {
    if (iso[i] < 'a' || iso[i] > 'z') return false;
  }
  name[0] = iso[0];
  name[1] = iso[1];
  name[2] = '\0';
  return true;
}

}  // namespace sombrel
