#pragma once
#include <windows.h>

namespace sombrel {

// An icon of exactly size x size pixels from an icon, program or library
// file (environment variables allowed); a negative index names a resource
// identifier. The caller owns the result; NULL when nothing was found.
HICON ExtractIconOfSize(const char* file, int index, int size);

// The shell's own choice (ExtractIconExA) of the file's icon at index: its
// large icon or its small one, whichever is preferred and present. The file
// is taken as it is. The caller owns the result; NULL when there is none,
// and for a device or a pipe, which neither function reads.
HICON ExtractShellIcon(const char* file, int index, bool preferLarge);

}  // namespace sombrel
