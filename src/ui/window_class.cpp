#include "ui/window_class.h"

#include <cstring>

#include "ui/text.h"

namespace sombrel {
namespace {

struct Registered {
  char name[64];
  HINSTANCE instance;
};

// Grows with the modules in use and shrinks as their classes go, so a host
// that loads many resource modules over time meets no limit.
Registered* g_classes = nullptr;
int g_count = 0;
int g_capacity = 0;

bool Reserve() {
  if (g_count < g_capacity) return true;
  const int capacity = g_capacity ? 2 * g_capacity : 8;
  const SIZE_T bytes = static_cast<SIZE_T>(capacity) * sizeof(Registered);
  void* grown = g_classes ? ::HeapReAlloc(::GetProcessHeap(), 0, g_classes, bytes)
                          : ::HeapAlloc(::GetProcessHeap(), 0, bytes);
  if (!grown) return false;
  g_classes = static_cast<Registered*>(grown);
  g_capacity = capacity;
  return true;
}

// Unregisters entry i; true when the class is gone and the entry removed. A
// class whose windows still exist stays registered and recorded.
bool Remove(int i) {
  WNDCLASSA existing;
  if (!::UnregisterClassA(g_classes[i].name, g_classes[i].instance) &&
      ::GetClassInfoA(g_classes[i].instance, g_classes[i].name, &existing)) {
    return false;
  }
  g_classes[i] = g_classes[g_count - 1];
  --g_count;
  return true;
}

}  // namespace

bool RegisterWindowClassOnce(const WNDCLASSA& wc) {
  WNDCLASSA existing;
  if (::GetClassInfoA(wc.hInstance, wc.lpszClassName, &existing)) return true;
  // A class that could not be recorded could not be unregistered at unload:
  // refuse it rather than leave it behind.
  if (lstrlenA(wc.lpszClassName) >= static_cast<int>(sizeof(g_classes[0].name)) || !Reserve()) return false;
  if (!::RegisterClassA(&wc)) return false;
  CopyText(g_classes[g_count].name, wc.lpszClassName);
  g_classes[g_count].instance = wc.hInstance;
  ++g_count;
  return true;
}

bool IsWindowClassRecorded(HINSTANCE instance, const char* name) {
  if (!name) return false;
  for (int i = 0; i < g_count; ++i) {
    if (g_classes[i].instance == instance && ::lstrcmpiA(g_classes[i].name, name) == 0) return true;
  }
  return false;
}

void UnregisterWindowClassesOf(HINSTANCE instance) {
  for (int i = g_count - 1; i >= 0; --i) {
    if (g_classes[i].instance == instance) Remove(i);
  }
}

void UnregisterWindowClasses() {
  for (int i = g_count - 1; i >= 0; --i) Remove(i);
  // At unload nothing is kept: a class still in use is forgotten with the
  // table.
  g_count = 0;
  if (g_classes) ::HeapFree(::GetProcessHeap(), 0, g_classes);
  g_classes = nullptr;
  g_capacity = 0;
}

int RecordedWindowClasses() { return g_count; }

}  // namespace sombrel
