#pragma once
#include <windows.h>
#include <objidl.h>

#include <vector>

namespace testing_support {

// A memory IStream (CreateStreamOnHGlobal) holding the given bytes, with its
// seek pointer at the start. The caller releases it.
IStream* MemoryStream(const std::vector<unsigned char>& bytes = {});

// Everything the stream holds, whatever its seek pointer.
std::vector<unsigned char> StreamBytes(IStream* stream);

// Little-endian helpers for building stream fixtures.
void PutU32(std::vector<unsigned char>& out, DWORD value);
void PutU16(std::vector<unsigned char>& out, WORD value);
void PutText(std::vector<unsigned char>& out, const char* text, size_t fieldSize);

}  // namespace testing_support
