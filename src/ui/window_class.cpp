#include "ui/window_class.h"

#include <cstring>

#include "ui/text.h"

namespace sombrel {
namespace {

struct Registered {
  char name[64];
  HINSTANCE instance;
};

// A handful of classes in a handful of modules; a fixed table needs no heap.
Registered g_classes[64];
int g_count = 0;

}  // namespace

bool RegisterWindowClassOnce(const WNDCLASSA& wc) {
  WNDCLASSA existing;
  if (::GetClassInfoA(wc.hInstance, wc.lpszClassName, &existing)) return true;
  // A class that could not be recorded could not be unregistered at unload:
  // refuse it rather than leave it behind.
  if (g_count >= static_cast<int>(sizeof(g_classes) / sizeof(g_classes[0])) ||
      lstrlenA(wc.lpszClassName) >= static_cast<int>(sizeof(g_classes[0].name))) {
    return false;
  }
  if (!::RegisterClassA(&wc)) return false;
  CopyText(g_classes[g_count].name, wc.lpszClassName);
  g_classes[g_count].instance = wc.hInstance;
  ++g_count;
  return true;
}

void UnregisterWindowClasses() {
  while (g_count > 0) {
    --g_count;
    ::UnregisterClassA(g_classes[g_count].name, g_classes[g_count].instance);
  }
}

}  // namespace sombrel
