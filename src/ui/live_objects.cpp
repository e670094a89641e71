#include "ui/live_objects.h"

#include <windows.h>

namespace sombrel {
namespace {
// Interlocked: the class is "Apartment", so several apartments may create
// and release objects at once, and a lost update would let the library be
// unloaded under a live object.
volatile LONG g_live = 0;
}  // namespace

long LiveObjects() { return ::InterlockedCompareExchange(&g_live, 0, 0); }
void ObjectCreated() { ::InterlockedIncrement(&g_live); }
void ObjectDestroyed() { ::InterlockedDecrement(&g_live); }

}  // namespace sombrel
