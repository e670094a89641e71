#pragma once
#include <windows.h>

#include <cstddef>

namespace sombrel {

// The one way fixed text fields are filled: copies at most size - 1
// characters and always terminates. A null source gives an empty field.
void CopyText(char* dest, size_t size, const char* src);

template <size_t N>
void CopyText(char (&dest)[N], const char* src) {
  CopyText(dest, N, src);
}

// A translated text: pattern with "%1" replaced by first and "%2" by second ("%%" is one
// percent sign); anything else is copied as it is. The patterns come from
// string tables that a language module may supply, so no printf format is
// ever taken from them. Always terminated, cut to size.
void FillIn(const char* pattern, const char* first, const char* second, char* text, size_t size);

// The character set of the ANSI code page, the one our 8-bit texts are in
// (SHIFTJIS_CHARSET under code page 932). A font for those texts asks for
// it: with DEFAULT_CHARSET a face that lacks the script (Tahoma on Japanese
// Windows) is taken as it is and draws the bytes as Western letters, while
// the font mapper gives a font of this set the face's place.
BYTE AnsiCharset();

}  // namespace sombrel
