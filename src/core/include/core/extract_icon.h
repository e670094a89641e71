#pragma once
#include <windows.h>

namespace sombrel {

// An icon of exactly size x size pixels from an icon, program or library
// file (environment variables allowed); a negative index names a resource
// identifier. The caller owns the result; NULL when nothing was found.
HICON ExtractIconOfSize(const char* file, int index, int size);

}  // namespace sombrel
