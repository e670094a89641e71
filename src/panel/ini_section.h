// A section of a skin's description file read whole: one read of the file
// for all of its values, where GetPrivateProfileStringA opens and parses the
// file again for each value it gives.
#pragma once
#include <windows.h>

#include <cstddef>
#include <memory>

namespace sombrel {

class CIniSection {
 public:
  CIniSection(const char* file, const char* section);
  CIniSection(const CIniSection&) = delete;
  CIniSection& operator=(const CIniSection&) = delete;

  // The value as GetPrivateProfileStringA gives it (the first line of that
  // key, case aside; without the blanks around it or one pair of quotes
  // around it); empty when there is none, and when it is longer than
  // size - 1 characters (never cut). A section too large to read whole is
  // asked value by value.
  void Value(const char* key, char* value, size_t size) const;
  template <size_t N>
  void Value(const char* key, char (&value)[N]) const {
    Value(key, value, N);
  }

 private:
  const char* file_;
  const char* section_;
  std::unique_ptr<char[]> lines_;  // "key=value\0" ... "\0", or null
};

}  // namespace sombrel
