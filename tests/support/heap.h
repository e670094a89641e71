// What a test can learn of the process's heaps without any tool of its own.
#pragma once
#include <windows.h>

namespace testing_support {

// Bytes in use in all of the process's heaps (the C runtime's among them).
SIZE_T HeapBytesInUse();

}  // namespace testing_support
