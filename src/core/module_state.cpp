#include "core/module_state.h"

#include <winsock2.h>

namespace sombrel {
namespace {
// Interlocked: the class is "Apartment", so several apartments may create
// and release objects at once, and a lost update would let the library be
// unloaded under a live object.
volatile LONG g_live = 0;
bool g_sockets = false;
}  // namespace

long LiveObjects() { return ::InterlockedCompareExchange(&g_live, 0, 0); }
void ObjectCreated() { ::InterlockedIncrement(&g_live); }
void ObjectDestroyed() { ::InterlockedDecrement(&g_live); }

void EnsureSocketsStarted() {
  if (g_sockets) return;
  WSADATA data;
  // Failure is not reported: nothing in the button depends on it.
  g_sockets = ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
}

void StopSocketsIfStarted() {
  if (!g_sockets) return;
  ::WSACleanup();
  g_sockets = false;
}

bool SocketsStarted() { return g_sockets; }

}  // namespace sombrel
