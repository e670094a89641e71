/*
 * A reference-counted narrow string: data_ points at the characters, and a header with count,
 * length and capacity lies just before them. Copies share one block, and a method that changes the
 * text first makes sure that the block is its own. Empty values without a buffer share one
 * constant block. A negative count marks a locked block, which is copied instead of shared. Code
 * that writes through GetBuffer must call ReleaseBuffer afterwards to bring the stored length up
 * to date.
 */
#include "ui/counted_string.h"

#include <cstdlib>
#include <cstring>

namespace sombrel {
namespace {

// Laid out like a heap block, with the character right behind the header, so that HeaderOf works
// on the shared empty string too.
struct EmptyRep {
  StringHeader header;
  char terminator;
};

// Const so that a stray write into the shared empty string faults at once
// instead of corrupting every empty value.
const EmptyRep kEmptyRep = {{-1, 0, 0}, '\0'};

char* EmptyData() {
  return const_cast<char*>(&kEmptyRep.terminator);
}

StringHeader* HeaderOf(char* data) {
  return reinterpret_cast<StringHeader*>(data) - 1;
}

// A buffer of exactly `capacity` characters, count 1, length 0.
char* NewBuffer(int capacity) {
  if (capacity <= 0 || capacity > CCountedString::kMaxLength) return nullptr;
  // The extra byte holds the terminator, so data[capacity] can still be written when the buffer is
  // full.
  void* block = std::malloc(sizeof(StringHeader) + static_cast<size_t>(capacity) + 1);
  if (!block) return nullptr;
  StringHeader* header = static_cast<StringHeader*>(block);
  header->refs = 1;
  header->length = 0;
  header->capacity = capacity;
  char* data = reinterpret_cast<char*>(header + 1);
  data[0] = '\0';
  return data;
}

void SetLength(char* data, int length) {
  HeaderOf(data)->length = length;
  data[length] = '\0';
}

// Values up to 0xFFFF stand for string-table ids, never for readable text.
bool IsStringId(const char* text) {
  return reinterpret_cast<uintptr_t>(text) <= 0xFFFF;
}

const char* TextOrEmpty(const char* text) { return IsStringId(text) ? "" : text; }

int TextLength(const char* text) {
  if (IsStringId(text)) return 0;
  size_t n = std::strlen(text);
  return n > static_cast<size_t>(CCountedString::kMaxLength)
             ? CCountedString::kMaxLength
             : static_cast<int>(n);
}


// The code page's own idea of white space, one whole character at a time,
// so that a double-byte blank (such as the ideographic space) counts too.
bool IsSpaceCharacter(const char* p, int bytes) {
  WCHAR wide[2];
  // An invalid sequence makes the call return 0, and two separate characters give 2; neither
  // counts as a space.
  int n = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, bytes, wide, 2);
  if (n != 1) return false;
  WORD type = 0;
  return ::GetStringTypeW(CT_CTYPE1, wide, 1, &type) && (type & C1_SPACE);
}

// CompareStringA may call different texts equal (it ignores some characters
// altogether); the plain comparison breaks such ties by the bytes so that 0
// means the same text.
int ByteOrder(const char* a, int alen, const char* b, int blen) {
  int common = alen < blen ? alen : blen;
  int c = std::memcmp(a, b, static_cast<size_t>(common));
  if (c != 0) return c < 0 ? -1 : 1;
  return alen == blen ? 0 : (alen < blen ? -1 : 1);
}

int Collate(DWORD flags, const char* a, int alen, const char* b, int blen) {
  int r = ::CompareStringA(LOCALE_USER_DEFAULT, flags, a, alen, b, blen);
  if (r == 0) return ByteOrder(a, alen, b, blen);
  // CompareStringA answers 1, 2 or 3, and taking CSTR_EQUAL (2) away gives -1, 0 or 1. Its 0 means
  // failure, which is why the byte order steps in above.
  return r - CSTR_EQUAL;
}

}  // namespace

CCountedString::CCountedString() noexcept : data_(EmptyData()) {}

CCountedString::CCountedString(const char* text) : data_(EmptyData()) {
  if (!text) return;
  if (IsStringId(text)) {
    LoadFromStringTable(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
  } else {
    AssignText(text);
  }
}

CCountedString::CCountedString(const char* text, int length) : data_(EmptyData()) {
  AssignText(text, length);
}

// data_ has to start at the empty block because Assign reads the target's header and may release
// it.
CCountedString::CCountedString(const CCountedString& other) : data_(EmptyData()) {
  Assign(other);
}

// The reference moves along with the pointer, so the count stays the same.
CCountedString::CCountedString(CCountedString&& other) noexcept : data_(other.data_) {
  other.data_ = EmptyData();
}

CCountedString::~CCountedString() { Release(); }

CCountedString& CCountedString::operator=(const CCountedString& other) {
  Assign(other);
  return *this;
}

CCountedString& CCountedString::operator=(CCountedString&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = other.data_;
    other.data_ = EmptyData();
  }
  return *this;
}

CCountedString& CCountedString::operator=(const char* text) {
  if (text && IsStringId(text)) {
    LoadFromStringTable(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
  } else {
    AssignText(text);
  }
  return *this;
}

bool CCountedString::IsSharedEmpty() const { return data_ == EmptyData(); }

void CCountedString::Release() noexcept {
  // The empty block is constant and not from malloc, so it must be neither counted down nor freed.
  if (IsSharedEmpty()) return;
  StringHeader* header = Header();
  // A sole owner goes from 1 to 0 and a locked block from -1 to -2; both are freed here.
  if (::InterlockedDecrement(&header->refs) <= 0) std::free(header);
  data_ = EmptyData();
}

void CCountedString::Assign(const CCountedString& other) {
  if (data_ == other.data_) return;
  // A locked target takes the text into its own buffer if it fits, so the pointer handed out stays
  // valid. A source with a negative count is locked or the shared empty string; neither may be
  // counted up.
  bool targetLocked = Header()->refs < 0 && !IsSharedEmpty();
  if (targetLocked || other.Header()->refs < 0) {
    AssignText(other.data_, other.length());
    return;
  }
  ::InterlockedIncrement(&other.Header()->refs);
  Release();
  data_ = other.data_;
}

bool CCountedString::AssignText(const char* text, int length) {
  if (IsStringId(text) || length <= 0) {
    // A private buffer is kept for later text; a shared one is let go.
    if (IsSharedEmpty()) return true;
    if (Header()->refs > 1) {
      Release();
    } else {
      SetLength(data_, 0);
    }
    return true;
  }
  StringHeader* header = Header();
  // The shared empty string has capacity 0, so a text of any length takes this branch and the
  // constant block is not written.
  if (header->refs > 1 || header->capacity < length) {
    // The new buffer is filled before the old one goes: the text may lie in it.
    char* fresh = NewBuffer(length);
    // Here a failed allocation loses the old text, whereas Allocate and AppendChar keep it.
    if (!fresh) {
      Release();
      return false;
    }
    std::memcpy(fresh, text, static_cast<size_t>(length));
    SetLength(fresh, length);
    Release();
    data_ = fresh;
    return true;
  }
  // memmove, because the text may be a part of this very buffer.
  std::memmove(data_, text, static_cast<size_t>(length));
  SetLength(data_, length);
  return true;
}

bool CCountedString::AssignText(const char* text) {
  return AssignText(text, TextLength(text));
}

// The new text is all zero characters but already has the full length, ready to be filled in
// place. The old text goes only once the new buffer exists.
bool CCountedString::Allocate(int length) {
  if (length < 0 || length > kMaxLength) return false;
  if (length == 0) {
    Release();
    return true;
  }
  char* fresh = NewBuffer(length);
  if (!fresh) return false;
  std::memset(fresh, 0, static_cast<size_t>(length));
  SetLength(fresh, length);
  Release();
  data_ = fresh;
  return true;
}

void CCountedString::MakeEmpty() {
  if (empty()) return;
  // A locked buffer is kept and just cut to length 0, since someone may hold a pointer to it.
  if (Header()->refs >= 0) {
    Release();
  } else {
    SetLength(data_, 0);
  }
}

bool CCountedString::MakeWritable() {
  // The shared empty string has count -1 and passes as writable although it is constant, so
  // callers must rule it out first, as TrimLeadingSpace and ReleaseBuffer do.
  if (Header()->refs <= 1) return true;
  int len = length();
  char* fresh = NewBuffer(len);
  if (!fresh) return false;
  std::memcpy(fresh, data_, static_cast<size_t>(len));
  SetLength(fresh, len);
  Release();
  data_ = fresh;
  return true;
}

bool CCountedString::AppendChar(char c) {
  int len = length();
  if (len >= kMaxLength) return false;
  StringHeader* header = Header();
  if (!IsSharedEmpty() && header->refs <= 1 && len < header->capacity) {
    data_[len] = c;
    SetLength(data_, len + 1);
    return true;
  }
  // Growth is by exactly one character: appending to a full "abc" makes a buffer of 4 and copies
  // the 3, so long runs of appends copy the text again each time.
  char* fresh = NewBuffer(len + 1);
  if (!fresh) return false;
  std::memcpy(fresh, data_, static_cast<size_t>(len));
  fresh[len] = c;
  SetLength(fresh, len + 1);
  Release();
  data_ = fresh;
  return true;
}

CCountedString CCountedString::Substring(int first, int count) const {
  int len = length();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  CCountedString result;
  if (first >= len) return result;
  // Subtracting avoids the overflow that first + count could have. With length 5, first 3 and
  // count 10, the count becomes 2.
  if (count > len - first) count = len - first;
  // The whole text shares the block through Assign unless it is locked; any other part is copied.
  if (first == 0 && count == len) {
    result.Assign(*this);
  } else {
    result.AssignText(data_ + first, count);
  }
  return result;
}

CCountedString CCountedString::Head(int count) const {
  if (count < 0) count = 0;
  return Substring(0, count);
}

CCountedString CCountedString::Tail(int count) const {
  int len = length();
  if (count < 0) count = 0;
  if (count > len) count = len;
  return Substring(len - count, count);
}

bool CCountedString::TrimLeadingSpace() {
  if (empty()) return true;
  // This may move the text to a new block, so it has to come before pointers into data_ are taken.
  if (!MakeWritable()) return false;
  const char* end = data_ + length();
  const char* p = data_;
  while (p < end && *p != '\0') {
    const char* next = ::CharNextA(p);
    // CharNextA may stand still or step past the end on a cut double-byte character; one byte is
    // taken then, so the loop moves on within the text.
    if (next <= p || next > end) next = p + 1;
    if (!IsSpaceCharacter(p, static_cast<int>(next - p))) break;
    p = next;
  }
  if (p == data_) return true;
  int rest = static_cast<int>(end - p);
  std::memmove(data_, p, static_cast<size_t>(rest));
  SetLength(data_, rest);
  return true;
}

bool CCountedString::LoadFromStringTable(UINT id) {
  // The process's own string table, not the library's: the type is meant for
  // programs that keep their texts in their executable.
  HMODULE exe = ::GetModuleHandleA(nullptr);
  constexpr int kStep = 256;
  // A table entry holds at most 65535 UTF-16 units, two bytes each at worst.
  constexpr int kLargestBuffer = 2 * 65536 + 2 * kStep;

  char local[kStep];
  int loaded = ::LoadStringA(exe, id, local, kStep);
  if (loaded < 0) loaded = 0;
  // Two characters of slack: a double-byte character cut at the end of the
  // buffer leaves the text one byte short of it.
  if (kStep - loaded > 2) {
    return AssignText(local, loaded) && loaded > 0;
  }
  int size = kStep;
  bool haveBuffer = false;
  // 253 loaded characters leave 3 free and are accepted above; 254 leave 2, so the text is loaded
  // again with 512 bytes.
  while (size - loaded <= 2 && size < kLargestBuffer) {
    size += kStep;
    // The buffer's own terminator byte makes up the difference: a capacity of 511 gives
    // LoadStringA its 512 bytes.
    char* buffer = GetBuffer(size - 1);
    if (!buffer) {
      // Keep the longest prefix that was loaded, but report the failure.
      if (!haveBuffer) AssignText(local, loaded);
      loaded = 0;
      break;
    }
    haveBuffer = true;
    loaded = ::LoadStringA(exe, id, buffer, size);
    if (loaded < 0) loaded = 0;
  }
  // LoadStringA wrote past the header's knowledge, so the length is found anew from the first
  // zero.
  ReleaseBuffer(-1);
  return loaded > 0;
}

char* CCountedString::GetBuffer(int minCapacity) {
  if (minCapacity > kMaxLength) return nullptr;
  if (minCapacity < 1) minCapacity = 1;
  StringHeader* header = Header();
  if (!IsSharedEmpty() && header->refs <= 1 && header->capacity >= minCapacity) return data_;
  int len = length();
  // Taking the larger size keeps the present text whole even when less is asked for.
  char* fresh = NewBuffer(len > minCapacity ? len : minCapacity);
  if (!fresh) return nullptr;
  std::memcpy(fresh, data_, static_cast<size_t>(len));
  SetLength(fresh, len);
  Release();
  data_ = fresh;
  return data_;
}

void CCountedString::ReleaseBuffer(int newLength) {
  if (IsSharedEmpty() || !MakeWritable()) return;
  int cap = capacity();
  if (newLength < 0) {
    // The search stops at the capacity; a buffer filled without a zero counts as full, and
    // SetLength then adds the terminator.
    const void* zero = std::memchr(data_, 0, static_cast<size_t>(cap));
    newLength = zero ? static_cast<int>(static_cast<const char*>(zero) - data_) : cap;
  }
  if (newLength > cap) newLength = cap;
  SetLength(data_, newLength);
}

char* CCountedString::LockBuffer() {
  char* buffer = GetBuffer(length());
  // GetBuffer has just made the block private and at least one character large, so the mark hits
  // neither another value nor the shared empty string.
  if (buffer) Header()->refs = -1;
  return buffer;
}

void CCountedString::UnlockBuffer() {
  // The empty string's count is negative too, but its block is constant and must not be written.
  if (!IsSharedEmpty() && Header()->refs < 0) Header()->refs = 1;
}

char CCountedString::operator[](int index) const {
  return index >= 0 && index < length() ? data_[index] : '\0';
}

int CCountedString::Compare(const char* text) const {
  const char* other = TextOrEmpty(text);
  int r = Collate(0, data_, length(), other, TextLength(other));
  return r != 0 ? r : ByteOrder(data_, length(), other, TextLength(other));
}

int CCountedString::Compare(const CCountedString& other) const {
  int r = Collate(0, data_, length(), other.data_, other.length());
  return r != 0 ? r : ByteOrder(data_, length(), other.data_, other.length());
}

int CCountedString::CompareNoCase(const char* text) const {
  const char* other = TextOrEmpty(text);
  // No tie-break by bytes here: it would tell "A" from "a" again.
  return Collate(NORM_IGNORECASE, data_, length(), other, TextLength(other));
}

int CCountedString::CompareNoCase(const CCountedString& other) const {
  return Collate(NORM_IGNORECASE, data_, length(), other.data_, other.length());
}

}  // namespace sombrel
