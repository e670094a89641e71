#pragma once
#include <windows.h>

// The host may unload the library when LiveObjects() is 0.
#include "sombrel/identity.h"
#include "ui/live_objects.h"

namespace sombrel {

// The library's display name: the COM class name, the host's plug-in key and
// the settings dialog's title.
inline constexpr char kDisplayName[] = SOMBREL_DISPLAY_NAME;

// Windows Sockets are started on the first class-object request rather than
// at attach (WSAStartup under the loader lock can deadlock) and cleaned up
// when the library reports that it can be unloaded.
void EnsureSocketsStarted();
void StopSocketsIfStarted();
bool SocketsStarted();

}  // namespace sombrel
