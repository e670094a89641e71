#pragma once
#include <windows.h>

namespace sombrel {

// Class objects and buttons alive in this library; the host may unload the
// library when it is 0.
long LiveObjects();
void ObjectCreated();
void ObjectDestroyed();

// The library's display name: the COM class name, the host's plug-in key and
// the settings dialog's title.
inline constexpr char kDisplayName[] = "Sombrel";

// Windows Sockets are started on the first class-object request rather than
// at attach (WSAStartup under the loader lock can deadlock) and cleaned up
// when the library reports that it can be unloaded.
void EnsureSocketsStarted();
void StopSocketsIfStarted();
bool SocketsStarted();

}  // namespace sombrel
