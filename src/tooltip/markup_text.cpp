// Placing text pieces: how much of a piece fits on the line, where the
// line breaks, and what is left for the next line.
#include "markup_pass.h"

#include <new>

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

// A double-byte punctuation mark that closes what is before it (、。」！
// and the like): Japanese never starts a line with one. Single-byte marks
// keep the Western rule, where punctuation starts the next line.
constexpr WCHAR kOpeningMarks[] = L"\u3008\u300A\u300C\u300E\u3010\u3014\uFF08\uFF3B\uFF5B\u2018\u201C";
bool ClosesLine(const char* p, int bytes) {
  if (bytes != 2) return false;
  WCHAR wide[2];
  if (::MultiByteToWideChar(CP_ACP, 0, p, bytes, wide, 2) != 1) return false;
  WORD type = 0;
  if (!::GetStringTypeW(CT_CTYPE1, wide, 1, &type) || !(type & C1_PUNCT)) return false;
  for (const WCHAR mark : kOpeningMarks) {
    if (mark && mark == wide[0]) return false;
  }
  return true;
}

// The scratch extents hold at least `count` entries, kept for later passes;
// the first have room for a few lines' pieces, so that a tip's growing
// pieces do not each make them anew.
bool EnsureExtents(MarkupScratch& scratch, int count) {
  if (scratch.extentCapacity >= count) return true;
  constexpr int kFirstRoom = 256;
  if (count < kFirstRoom) count = kFirstRoom;
  std::unique_ptr<int[]> grown(new (std::nothrow) int[static_cast<size_t>(count)]);
  if (!grown) return false;
  scratch.extents = std::move(grown);
  scratch.extentCapacity = count;
  return true;
}

}  // namespace

// Where each character of a chunk starts; in a single-byte code page every
// byte does.
class CharacterStarts {
 public:
  CharacterStarts(const char* text, int length, bool doubleByte) : length_(length), everyByte_(!doubleByte) {
    if (everyByte_) return;
    for (int i = 0; i < length; ++i) start_[i] = false;
    for (int i = 0; i < length;) {
      start_[i] = true;
      i += (::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length) ? 2 : 1;
    }
  }
  bool At(int i) const { return everyByte_ || i <= 0 || i >= length_ || start_[i]; }
  int Width(int i) const {
    if (everyByte_) return 1;
    int next = i + 1;
    while (next < length_ && !start_[next]) ++next;
    return next - i;
  }

 private:
  bool start_[kChunk + 1];
  int length_;
  bool everyByte_;
};

int CMarkupPass::ExtentOf(int count) const {
  return count > 0 ? c_.scratch.extents[extentOffset_ + count - 1] - extentBase_ : 0;
}

// Under a double-byte code page the system may write up to two extents per
// byte and the extents need not follow the bytes one to one, so each line
// measures its own head of the rest, whose fit the system counts.
CMarkupPass::Fit CMarkupPass::FitFromHead(const char* p, int length, int available, const CharacterStarts& starts) {
  Fit out;
  int chunk = length < kChunk ? length : kChunk;
  if (chunk < length && starts.At(chunk - 1) && ::IsDBCSLeadByte(static_cast<BYTE>(p[chunk - 1]))) {
    --chunk;  // never measure half a character
  }
  // Wine writes one extent per byte, and a second one for every byte that
  // is a lead byte in the process's code page when the font's code page
  // differs: up to twice as many extents as bytes.
  if (!EnsureExtents(c_.scratch, 2 * kChunk)) return out;
  windowStart_ = -1;
  extentOffset_ = 0;
  extentBase_ = 0;
  int fit = 0;
  if (!::GetTextExtentExPointA(measureDc_, p, chunk, available, &fit, c_.scratch.extents.get(), &out.size)) return out;
  out.fit = fit;
  out.measured = chunk;
  out.ok = true;
  return out;
}

// In a single-byte code page every byte is a character with an extent of its
// own, and extents add up: a stretch of the rest is measured once, and each
// line it holds counts its fit from those extents, relative to where the
// line starts. Nothing is measured twice, whatever the length of the piece.
CMarkupPass::Fit CMarkupPass::FitFromWindow(const char* p, int length, int available) {
  Fit out;
  bool inWindow = windowStart_ >= 0 && restStart_ >= windowStart_ && restStart_ < windowStart_ + windowLength_;
  for (;;) {
    if (!inWindow) {
      const int count = length < kWindow ? length : kWindow;
      SIZE size{};
      if (!EnsureExtents(c_.scratch, count) ||
          !::GetTextExtentExPointA(measureDc_, p, count, 0, nullptr, c_.scratch.extents.get(), &size))
        return out;
      windowStart_ = restStart_;
      windowLength_ = count;
      windowHeight_ = size.cy;
    }
    const int* extents = c_.scratch.extents.get();
    const int offset = restStart_ - windowStart_;
    const int base = offset > 0 ? extents[offset - 1] : 0;
    const int measured = windowLength_ - offset;
    int fit = 0;
    while (fit < measured && extents[offset + fit] - base <= available) ++fit;
    // The line may go on past the stretch: measured again from its start.
    if (fit == measured && offset > 0 && windowStart_ + windowLength_ < rest_.length()) {
      inWindow = false;
      continue;
    }
    extentOffset_ = offset;
    extentBase_ = base;
    out.fit = fit;
    out.measured = measured;
    out.size.cy = windowHeight_;
    out.ok = true;
    return out;
  }
}

CMarkupPass::Placement CMarkupPass::MeasurePlacement(const char* p, int length) {
  Placement out;
  MeasureFont();
  const int available = Saturate(static_cast<long long>(c_.maxTextWidth) - wrapX_, 0, kMaxExtent);
  const CharacterStarts starts(p, length < kChunk ? length : kChunk, doubleByte_);
  const Fit measured = doubleByte_ ? FitFromHead(p, length, available, starts) : FitFromWindow(p, length, available);
  if (!measured.ok) {
    out.dropped = true;
    return out;
  }
  int fit = Saturate(measured.fit, 0, measured.measured);
  while (fit > 0 && !starts.At(fit)) --fit;

  int placed = fit;
  out.wraps = fit < measured.measured;
  if (out.wraps) {
    const bool closingAtFit = ClosesLine(p + fit, starts.Width(fit));
    if (closingAtFit || !(CharacterType(p + fit, starts.Width(fit)) & (C1_SPACE | C1_PUNCT))) {
      bool found = false;
      for (int i = fit - 1; i >= 1 && !found; --i) {
        if (!starts.At(i)) continue;
        const int width = starts.Width(i);
        if (ClosesLine(p + i, width)) {
          // A Japanese 、 or 。 ends its line: the break goes after it
          // (unless another such mark follows, which must stay with it).
          if (!ClosesLine(p + i + width, starts.Width(i + width))) {
            placed = i + width;
            found = true;
          }
        } else if (CharacterType(p + i, width) & (C1_SPACE | C1_PUNCT)) {
          placed = i;
          found = true;
        }
      }
      // Nowhere to break but before a mark that may not start a line: the
      // character before it goes down with it.
      if (!found && closingAtFit) {
        int previous = fit - 1;
        while (previous > 0 && !starts.At(previous)) --previous;
        if (previous > 0) placed = previous;
      }
    }
  }
  int extent = ExtentOf(placed);
  if (placed == 0 && wrapX_ <= 0) {
    // A wrap width narrower than one character: one character per line, or
    // the text would never be used up.
    placed = starts.Width(0);
    SIZE one{};
    extent = ::GetTextExtentPoint32A(measureDc_, p, placed, &one) ? one.cx : 0;
  }
  out.placed = placed;
  out.extent = extent;
  out.height = measured.size.cy;
  return out;
}

void CMarkupPass::PlaceText() {
  if (!measure_ && atLineStart_) ApplyAlignment();
  const char* p = rest_.c_str() + restStart_;
  const int length = rest_.length() - restStart_;
  Placement placement;
  // The drawing pass of the text just measured takes each placement as the
  // measuring pass found it, without measuring again.
  if (!ReplayPlacement(length, &placement)) placement = MeasurePlacement(p, length);
  if (measure_) RecordPlacement(placement);
  if (placement.dropped) {
    rest_.AssignText(nullptr, 0);  // cannot be measured: dropped rather than retried forever
    restStart_ = 0;
    return;
  }
  const int placed = placement.placed;
  if (placed > 0) {
    if (!measure_) {
      DrawFont();
      ::TextOutA(dc_, Device(left_, penX_), Device(top_, y_ + RecordedHeight() - baseHeight_), p,
                 placed);
    }
    Advance(placement.extent, placement.extent);
    if (measure_ && placement.height > lineHeight_) lineHeight_ = Saturate(placement.height, 0, kMaxExtent);
  }
  restStart_ += placed;
  atLineStart_ = false;
  if (restStart_ >= rest_.length()) {
    rest_.AssignText(nullptr, 0);
    restStart_ = 0;
    windowStart_ = -1;
  } else if (placement.wraps) {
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

void CMarkupPass::RecordPlacement(const Placement& placement) {
  CIntArray& table = c_.scratch.placements;
  const int kind = placement.dropped ? kDropped : placement.wraps ? kWraps : kGoesOn;
  if (!table.Append(placement.placed) || !table.Append(placement.extent) || !table.Append(kind)) {
    c_.scratch.replayable = false;
  }
}

bool CMarkupPass::ReplayPlacement(int length, Placement* out) {
  if (!replaying_) return false;
  const CIntArray& table = c_.scratch.placements;
  const int* placed = table.Item(nextPlacement_);
  const int* extent = table.Item(nextPlacement_ + 1);
  const int* kind = table.Item(nextPlacement_ + 2);
  // A table that does not fit the text is not trusted any further.
  if (!placed || !extent || !kind || *placed < 0 || *placed > length) {
    replaying_ = false;
    return false;
  }
  nextPlacement_ += 3;
  out->placed = *placed;
  out->extent = *extent;
  out->dropped = *kind == kDropped;
  out->wraps = *kind == kWraps;
  return true;
}

}  // namespace markup
}  // namespace sombrel
