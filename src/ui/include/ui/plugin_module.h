#pragma once
#include <windows.h>

namespace sombrel {

// The library's own instance: its resources, window classes and path.
// Set at process attach; a white-box test points it at its own executable.
HMODULE PluginModule();
void SetPluginModule(HMODULE module);

}  // namespace sombrel
