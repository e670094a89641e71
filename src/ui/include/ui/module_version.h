#pragma once
#include <windows.h>

namespace sombrel {

// The fixed file version of the module's file, or false (both left as they
// were) when the file has none or its path cannot be read whole.
bool ModuleFileVersion(HMODULE module, DWORD* versionMS, DWORD* versionLS);

// The two-letter ISO 639-1 name ("de", "ja", ...) of the language that the
// module's version resource declares for its texts; false, and an empty
// name, when it declares none or one without such a name. The name is
// always two letters a-z, so it can go into a file name as it is.
bool ModuleLanguageName(HMODULE module, char (&name)[3]);

}  // namespace sombrel
