// System libraries that the plug-in binds at run time. powrprof.dll and
// uxtheme.dll are not KnownDLLs, so a bare LoadLibraryA would take a copy
// planted in the host's folder or the current folder first.
#pragma once
#include <windows.h>

#include "ui/handle.h"

namespace sombrel {

// Loads name from the system folder and nowhere else. Where the loader lacks
// LOAD_LIBRARY_SEARCH_SYSTEM32 (Windows 7 without its update) the full path
// from GetSystemDirectoryA is loaded instead. On failure the loader's reason
// is left in the last error.
UniqueModule LoadSystemLibrary(const char* name);

// The same through load, which takes LoadLibraryExA's arguments (a test's
// counting loader, or the system's).
using LibraryLoader = HMODULE(WINAPI*)(LPCSTR name, HANDLE reserved, DWORD flags);
UniqueModule LoadSystemLibrary(const char* name, LibraryLoader load);

}  // namespace sombrel
