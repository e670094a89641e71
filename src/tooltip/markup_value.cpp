/*
 * Reads numbers and colours out of raw markup text, never past the given length, so the text needs
 * no terminator; a colour in 0x form goes through the number conversion, any other is read pair by
 * pair.
 */
#include "markup_value.h"

namespace sombrel {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Above every base in use, so the scan's single test against the base also stops at non-digits.
  return 99;
}

int HexDigit(char c) {
  int d = DigitValue(c);
  return d < 16 ? d : -1;
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int32_t MarkupToNumber(const char* text, int length) {
  if (!text || length <= 0) return 0;
  int i = 0;
  while (i < length && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < length && text[i] == '0') {
    // Without a hex digit after the x, as in "0xg", the base is 8: the 0 is read and the x ends
    // the scan.
    bool hex = i + 2 < length && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
               HexDigit(text[i + 2]) >= 0;
    base = hex ? 16 : 8;
    if (hex) i += 2;
  }
  // As the C library's unsigned conversion: too large saturates, a minus
  // sign negates modulo 2^32.
  uint64_t value = 0;
  bool overflow = false;
  for (; i < length; ++i) {
    int d = DigitValue(text[i]);
    if (d >= base) break;
    // The value is at most 0xFFFFFFFF before this step, so 64 bits hold the result even in base
    // 16.
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFu) {
      overflow = true;
      break;
    }
  }
  uint32_t result = overflow ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
  if (negative && !overflow) result = 0u - result;
  return static_cast<int32_t>(result);
}

COLORREF MarkupToColor(const char* text, int length) {
  if (!text || length <= 0) return 0;
  if (length >= 2 && text[0] == '0' && text[1] == 'x') {
    return static_cast<COLORREF>(static_cast<uint32_t>(MarkupToNumber(text, length)));
  }
  auto pair = [text, length](int at) -> BYTE {
    if (at >= length || HexDigit(text[at]) < 0) return 0;
    int v = HexDigit(text[at]);
    // A lone digit keeps its own value: "FF8" gives red 255, green 8, blue 0.
    if (at + 1 < length && HexDigit(text[at + 1]) >= 0) v = v * 16 + HexDigit(text[at + 1]);
    return static_cast<BYTE>(v);
  };
  return RGB(pair(0), pair(2), pair(4));
}

}  // namespace sombrel
