// Linked into a test executable, this makes its process system-DPI-aware
// before main, so before its first window: as a host that declares so in its
// manifest. Looked up at run time, as a host would.
#pragma once

namespace dpi_test {

// Whether the system took the declaration (or had the process aware already).
bool ProcessMadeDpiAware();

}  // namespace dpi_test
