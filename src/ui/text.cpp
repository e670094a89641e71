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

BYTE AnsiCharset() {
  CHARSETINFO info{};
  if (!::TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(::GetACP())), &info, TCI_SRCCODEPAGE))
    return DEFAULT_CHARSET;
  return static_cast<BYTE>(info.ciCharset);
}

}  // namespace sombrel
