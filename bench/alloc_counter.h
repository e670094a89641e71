// Counts the C-heap allocations made by code linked into the benchmark (the
// library, libstdc++'s operator new); what Wine's own DLLs allocate inside
// GDI or WIC is not seen.
#pragma once

namespace bench {

long long AllocationCount();

}  // namespace bench
