#include "ui/module_version.h"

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

}  // namespace sombrel
