#include "ini_section.h"

#include <cstring>
#include <new>

namespace sombrel {
namespace {

// The most GetPrivateProfileSectionA gives on Windows 95 and after.
constexpr DWORD kSectionSize = 32767;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void Trim(const char*& begin, const char*& end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
}

bool SameKey(const char* begin, const char* end, const char* key) {
  // The key in the copied line has no terminator of its own, so its length is passed.
  return ::CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, begin, static_cast<int>(end - begin), key, -1) ==
         CSTR_EQUAL;
}

}  // namespace

CIniSection::CIniSection(const char* file, const char* section) : file_(file), section_(section) {
  std::unique_ptr<char[]> lines(new (std::nothrow) char[kSectionSize]);
  if (!lines) return;
  const DWORD length = ::GetPrivateProfileSectionA(section, lines.get(), kSectionSize, file);
  // A full buffer means the section was cut: its values are asked one by one.
  if (length >= kSectionSize - 2) return;
  // Ended twice whatever the system wrote: the lookup stops at "\0\0".
  lines[length] = '\0';
  // The length is at most 32764 here, so both writes fit the buffer.
  lines[length + 1] = '\0';
  lines_ = std::move(lines);
}

void CIniSection::Value(const char* key, char* value, size_t size) const {
  if (!value || size == 0) return;
  value[0] = '\0';
  if (!key) return;
  if (!lines_) {
    // One byte more than the caller holds tells a value that fits exactly
    // from one the system cut.
    std::unique_ptr<char[]> whole(new (std::nothrow) char[size + 1]);
    if (!whole) return;
    const DWORD length =
        ::GetPrivateProfileStringA(section_, key, "", whole.get(), static_cast<DWORD>(size + 1), file_);
    if (length < size) std::memcpy(value, whole.get(), length + 1);
    return;
  }
  for (const char* line = lines_.get(); *line; line += std::strlen(line) + 1) {
    const char* equals = std::strchr(line, '=');
    if (!equals) continue;
    const char* keyBegin = line;
    const char* keyEnd = equals;
    Trim(keyBegin, keyEnd);
    if (!SameKey(keyBegin, keyEnd, key)) continue;
    const char* begin = equals + 1;
    const char* end = begin + std::strlen(begin);
    Trim(begin, end);
    if (end - begin >= 2 && (*begin == '"' || *begin == '\'') && end[-1] == *begin) {
      ++begin;
      --end;
    }
    // A value cut to the buffer may name another file that exists: one
    // too long is refused, as a path too long is.
    const size_t length = static_cast<size_t>(end - begin);
    if (length > size - 1) return;
    std::memcpy(value, begin, length);
    value[length] = '\0';
    return;
  }
}

}  // namespace sombrel
