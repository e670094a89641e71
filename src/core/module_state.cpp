#include "module_state.h"

#include <winsock2.h>

namespace sombrel {
namespace {
bool g_sockets = false;
}  // namespace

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
