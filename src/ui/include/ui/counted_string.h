// Reference-counted, copy-on-write 8-bit text in the ANSI code page: the
// text type of the rich tooltip and of the code that feeds it.
#pragma once
#include <windows.h>

#include <climits>
#include <cstdint>

namespace sombrel {

// Precedes the characters of every buffer. A negative count marks a buffer
// that is never shared: copies from or into it copy the characters.
struct StringHeader {
  volatile LONG refs;
  int32_t length;    // terminator not counted
  int32_t capacity;  // terminator not counted
};
static_assert(sizeof(LONG) == 4, "the reference count is signed 32-bit");

class CCountedString {
 public:
  // Longest text a buffer holds: its whole allocation (header, characters,
  // terminator) stays within a signed 32-bit size.
  static constexpr int kMaxLength =
      INT_MAX - static_cast<int>(sizeof(StringHeader)) - 1;

  CCountedString() noexcept;
  // Null gives the empty string; a value up to 0xFFFF is a string-table id
  // of the main executable (see LoadFromStringTable).
  explicit CCountedString(const char* text);
  CCountedString(const char* text, int length);
  CCountedString(const CCountedString& other);
  CCountedString(CCountedString&& other) noexcept;
  ~CCountedString();

  CCountedString& operator=(const CCountedString& other);
  CCountedString& operator=(CCountedString&& other) noexcept;
  CCountedString& operator=(const char* text);  // as the constructor

  void Assign(const CCountedString& other);
  // False when memory ran out; the value is then empty. A null text (or any
  // value up to 0xFFFF) or a length of 0 or less assigns the empty text.
  bool AssignText(const char* text, int length);
  bool AssignText(const char* text);

  // A fresh private buffer of `length` zero characters; 0 gives the shared
  // empty string. False, value unchanged, when it cannot be had.
  bool Allocate(int length);
  void MakeEmpty();
  // Takes a private copy of a shared buffer; false (value unchanged) when
  // memory ran out.
  bool MakeWritable();
  // False, value unchanged, when memory ran out.
  bool AppendChar(char c);

  CCountedString Substring(int first, int count) const;
  CCountedString Head(int count) const;
  CCountedString Tail(int count) const;
  // False, value unchanged, when a shared buffer could not be copied.
  bool TrimLeadingSpace();

  // Loads entry `id` of the main executable's string table; true when the
  // loaded text is not empty.
  bool LoadFromStringTable(UINT id);

  // Direct writing: a private buffer with room for at least `minCapacity`
  // characters, the current ones kept; null (value unchanged) on failure.
  // ReleaseBuffer then sets the length (-1: up to the first zero), at most
  // the capacity, and terminates.
  char* GetBuffer(int minCapacity);
  void ReleaseBuffer(int newLength = -1);
  // A locked buffer is private and never shared until unlocked.
  char* LockBuffer();
  void UnlockBuffer();

  int length() const { return Header()->length; }
  int capacity() const { return Header()->capacity; }
  bool empty() const { return Header()->length == 0; }
  // 0 outside 0..length-1.
  char operator[](int index) const;
  const char* c_str() const { return data_; }

  // Both compare in the user's locale, multibyte-aware, and return <0, 0, >0.
  int Compare(const char* text) const;
  int Compare(const CCountedString& other) const;
  int CompareNoCase(const char* text) const;
  int CompareNoCase(const CCountedString& other) const;

 private:
  StringHeader* Header() const {
    return reinterpret_cast<StringHeader*>(data_) - 1;
  }
  void Release() noexcept;
  bool IsSharedEmpty() const;

  char* data_;  // first character, preceded by its StringHeader
};

}  // namespace sombrel
