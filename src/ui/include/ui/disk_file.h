// Files named by outside data (a skin, a stored icon location). CreateFileA
// opens devices and pipes as readily as files ("COM1", "C:\AUX.png",
// "\\.\pipe\x"), and a read from one of those can wait for ever: whatever
// reads such a name reads only what the system says is a file on a disk.
#pragma once
#include <windows.h>

#include "ui/handle.h"

namespace sombrel {

// The file opened for reading (others may read it meanwhile, not write it),
// or null when it cannot be opened or is not a disk file (a device, a pipe,
// a console). The caller reads from this handle, never by the name again.
UniqueKernelHandle OpenDiskFileForReading(const char* path);

// Whether path opens as something that is not a disk file. A name that does
// not open at all is no device: the system's own searches (a library by bare
// name) may still find it.
bool OpensAsDevice(const char* path);

}  // namespace sombrel
