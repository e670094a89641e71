// Conversions of markup values (a tag's or an attribute's raw text).
#pragma once
#include <windows.h>

#include <cstdint>

namespace sombrel {

// A C-style number: optional sign, then hex after 0x/0X, octal after a
// leading 0, else decimal, up to the first character that does not belong.
// A minus negates modulo 2^32; a value too large for 32 bits saturates to
// 0xFFFFFFFF. The unsigned result is read as signed.
int32_t MarkupToNumber(const char* text, int length);

// "0x..." (lower-case x) is a COLORREF number (0x0000FF is red); anything
// else is RRGGBB, each pair hex, a missing or non-hex pair 0.
COLORREF MarkupToColor(const char* text, int length);

}  // namespace sombrel
