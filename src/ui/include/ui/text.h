#pragma once
#include <cstddef>

namespace sombrel {

// The one way fixed text fields are filled: copies at most size - 1
// characters and always terminates. A null source gives an empty field.
void CopyText(char* dest, size_t size, const char* src);

template <size_t N>
void CopyText(char (&dest)[N], const char* src) {
  CopyText(dest, N, src);
}

}  // namespace sombrel
