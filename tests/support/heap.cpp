/*
 * Adds up the sizes of the allocated blocks in the process's heaps, keeping each heap locked while
 * its entries are walked.
 */
#include "support/heap.h"

namespace testing_support {

SIZE_T HeapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = ::GetProcessHeaps(256, heaps);
  SIZE_T total = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!::HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (::HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    }
    ::HeapUnlock(heaps[i]);
  }
  return total;
}

}  // namespace testing_support
