#pragma once
#include <windows.h>

namespace sombrel {

// The fixed file version of the module's file, or false (both left as they
// were) when the file has none or its path cannot be read whole.
bool ModuleFileVersion(HMODULE module, DWORD* versionMS, DWORD* versionLS);

}  // namespace sombrel
