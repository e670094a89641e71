/*
 * Text helpers that cut what does not fit and still terminate the result, and a lookup of the ANSI
 * code page's character set.
 */
#include "ui/text.h"

namespace sombrel {

void CopyText(char* dest, size_t size, const char* src) {
  if (!dest || size == 0) return;
  size_t i = 0;
  if (src) {
    for (; i + 1 < size && src[i]; ++i) dest[i] = src[i];
  }
  dest[i] = '\0';
}

void FillIn(const char* pattern, const char* first, const char* second, char* text, size_t size) {
  if (!text || size == 0) return;
  size_t used = 0;
  auto put = [&](const char* part) {
    for (; part && *part && used + 1 < size; ++part) text[used++] = *part;
  };
  // "%1 of %2" with "3" and "8" gives "3 of 8". Inserted parts are not scanned for marks again.
  for (const char* p = pattern ? pattern : ""; *p && used + 1 < size; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2' || p[1] == '%')) {
      const char percent[] = "%";
      put(p[1] == '1' ? first : p[1] == '2' ? second : percent);
      ++p;
      continue;
    }
    text[used++] = *p;
  }
  text[used] = '\0';
}

BYTE AnsiCharset() {
  CHARSETINFO info{};
  // With TCI_SRCCODEPAGE the pointer argument carries the code page number itself.
  if (!::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(::GetACP())), &info, TCI_SRCCODEPAGE))
    return DEFAULT_CHARSET;
  return static_cast<BYTE>(info.ciCharset);
}

}  // namespace sombrel
