// Placing text pieces: how much of a piece fits on the line, where the
// line breaks, and what is left for the next line.
#include "tooltip/markup_pass.h"

namespace sombrel {
namespace markup {
namespace {

// One whole character at a time, so that a double-byte character is
// classified as itself rather than as its two bytes.
WORD CharacterType(const char* p, int bytes) {
  WCHAR wide[2];
  int n = ::MultiByteToWideChar(CP_ACP, 0, p, bytes, wide, 2);
  WORD type = 0;
  if (n != 1 || !::GetStringTypeW(CT_CTYPE1, wide, 1, &type)) return 0;
  return type;
}

// Where each character of a chunk starts; in a single-byte code page every
// byte does.
class CharacterStarts {
 public:
  CharacterStarts(const char* text, int length, bool doubleByte) : length_(length) {
    for (int i = 0; i < length; ++i) start_[i] = !doubleByte;
    if (!doubleByte) return;
    for (int i = 0; i < length;) {
      start_[i] = true;
      i += (::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) ? 2 : 1;
    }
  }
  bool At(int i) const { return i <= 0 || i >= length_ || start_[i]; }
  int Width(int i) const {
    int next = i + 1;
    while (next < length_ && !start_[next]) ++next;
    return next - i;
  }

 private:
  bool start_[kChunk + 1];
  int length_;
};

}  // namespace

void CMarkupPass::PlaceText() {
  if (!measure_ && atLineStart_) ApplyAlignment();
  const char* p = rest_.c_str() + restStart_;
  const int length = rest_.length() - restStart_;
  int chunk = length < kChunk ? length : kChunk;
  CharacterStarts starts(p, chunk, doubleByte_);
  if (chunk < length && doubleByte_ && starts.At(chunk - 1) &&
      ::IsDBCSLeadByte(static_cast<BYTE>(p[chunk - 1]))) {
    --chunk;  // never measure half a character
  }

  const int available = Saturate(static_cast<long long>(c_.maxTextWidth) - wrapX_, 0, kMaxExtent);
  // Wine writes one extent per byte, and a second one for every byte that
  // is a lead byte in the process's code page when the font's code page
  // differs: up to twice as many extents as bytes.
  int extents[2 * kChunk];
  int fit = 0;
  SIZE size{};
  if (!::GetTextExtentExPointA(dc_, p, chunk, available, &fit, extents, &size)) {
    rest_.MakeEmpty();  // cannot be measured: dropped rather than retried forever
    restStart_ = 0;
    return;
  }
  fit = Saturate(fit, 0, chunk);
  while (fit > 0 && !starts.At(fit)) --fit;

  int placed = fit;
  const bool wraps = fit < chunk;
  if (wraps) {
    if (!(CharacterType(p + fit, starts.Width(fit)) & (C1_SPACE | C1_PUNCT))) {
      for (int i = fit - 1; i >= 1; --i) {
        if (starts.At(i) && (CharacterType(p + i, starts.Width(i)) & (C1_SPACE | C1_PUNCT))) {
          placed = i;
          break;
        }
      }
    }
  }
  int extent = placed > 0 ? extents[placed - 1] : 0;
  if (placed == 0 && wrapX_ <= 0) {
    // A wrap width narrower than one character: one character per line, or
    // the text would never be used up.
    placed = starts.Width(0);
    SIZE one{};
    extent = ::GetTextExtentPoint32A(dc_, p, placed, &one) ? one.cx : 0;
  }

  if (placed > 0) {
    if (!measure_) {
      ::TextOutA(dc_, Device(left_, penX_), Device(top_, y_ + RecordedHeight() - baseHeight_), p,
                 placed);
    }
    Advance(extent, extent);
    if (measure_ && size.cy > lineHeight_) lineHeight_ = Saturate(size.cy, 0, kMaxExtent);
  }
  restStart_ += placed;
  atLineStart_ = false;
  if (restStart_ >= rest_.length()) {
    rest_.MakeEmpty();
    restStart_ = 0;
  } else if (wraps) {
    while (restStart_ < rest_.length()) {
      const char* q = rest_.c_str() + restStart_;
      const bool pair =
          doubleByte_ && ::IsDBCSLeadByte(static_cast<BYTE>(*q)) && restStart_ + 1 < rest_.length();
      const int bytes = pair ? 2 : 1;
      if (!(CharacterType(q, bytes) & C1_SPACE)) break;
      restStart_ += bytes;
    }
    Break(1);
  }
  // Otherwise a head of a long piece was placed whole: the rest goes on on
  // the same line.
}

}  // namespace markup
}  // namespace sombrel
