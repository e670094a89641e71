#include "ui/plugin_module.h"

namespace sombrel {
namespace {
HMODULE g_module = nullptr;
}

HMODULE PluginModule() { return g_module; }
void SetPluginModule(HMODULE module) { g_module = module; }

}  // namespace sombrel
