/*
 * Builds in-memory streams for tests and reads them back whole, with helpers that append
 * fixed-width fields to a byte vector.
 */
#include "support/memory_stream.h"

#include <cstring>

namespace testing_support {

IStream* MemoryStream(const std::vector<unsigned char>& bytes) {
  IStream* stream = nullptr;
  // TRUE lets the stream free its memory block on the last Release.
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
  if (!bytes.empty()) {
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  }
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  return stream;
}

std::vector<unsigned char> StreamBytes(IStream* stream) {
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<unsigned char> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER zero{};
  ULARGE_INTEGER old{};
  LARGE_INTEGER here{};
  // A move of zero from the current position only reports it, so that it can be restored at the
  // end.
  stream->Seek(here, STREAM_SEEK_CUR, &old);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  // Cuts the buffer to what Read delivered.
  bytes.resize(read);
  LARGE_INTEGER back;
  back.QuadPart = static_cast<LONGLONG>(old.QuadPart);
  stream->Seek(back, STREAM_SEEK_SET, nullptr);
  return bytes;
}

void PutU32(std::vector<unsigned char>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutU16(std::vector<unsigned char>& out, WORD value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutText(std::vector<unsigned char>& out, const char* text, size_t fieldSize) {
  size_t n = std::strlen(text);
  // Pads with zeros or cuts to the field: "abc" gives a, b, c, 0, 0 in five bytes, but a, b with
  // no terminator in two.
  for (size_t i = 0; i < fieldSize; ++i) out.push_back(i < n ? static_cast<unsigned char>(text[i]) : 0);
}

}  // namespace testing_support
