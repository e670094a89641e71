// One pass of the markup layout over a text: the state that the measuring
// and the drawing pass share, and the steps that place each item.
#pragma once
#include <windows.h>

#include "draw_markup.h"
#include "markup_reader.h"
#include "ui/handle.h"

namespace sombrel {
namespace markup {

// Longest stretch of a text piece measured in one call. A line holds far
// fewer characters, and measuring only a bounded head keeps a huge piece
// from being measured again in full for every line it wraps into.
constexpr int kChunk = 1024;
// In a single-byte code page a stretch this long is measured once and every
// line it holds is broken from those extents.
constexpr int kWindow = 4096;
// A percentage rule spans at most ten rectangle widths, which keeps its
// length and a line's sum of percentages far from overflowing.
constexpr int kMaxPercent = 1000;

enum class Align { Left, Center, Right };

inline int Saturate(long long value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return static_cast<int>(value);
}
inline int Extent(long long value) { return Saturate(value, -kMaxExtent, kMaxExtent); }

// Device coordinates stay well inside GDI's 27-bit range.
inline int Device(long long origin, int offset) {
  constexpr int kLimit = 1 << 27;
  return Saturate(origin + offset, -kLimit, kLimit);
}

class CharacterStarts;

// One run over the text; a measuring pass with tabs makes two of them.
class CMarkupPass {
 public:
  CMarkupPass(MarkupContext& context, HDC dc, const RECT& rect, bool measure, bool firstRun)
      : c_(context), dc_(dc), callerDc_(dc), measureDc_(context.scratch.MeasuringDcFor(dc)), left_(rect.left),
        top_(rect.top),
        width_(Saturate(static_cast<long long>(rect.right) - rect.left, 0, kMaxExtent)),
        measure_(measure), firstRun_(firstRun), font_(context.baseFont),
        percents_(context.scratch.percents), rest_(context.scratch.piece) {
    CPINFO info{};
    doubleByte_ = ::GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
    baseWeight_ = font_.lfWeight > 0 ? font_.lfWeight : FW_NORMAL;
  }

  SIZE Run(const CCountedString& text);
  bool tabsSeen() const { return tabsSeen_; }

 private:
  // Every item of the text, in the pass's own dc state.
  void PlaceAll(const CCountedString& text);
  void PlaceText();
  // How much of the unplaced rest fits on the line: the bytes that fit,
  // whether some measured ones did not, and the height of the text.
  struct Fit {
    int fit = 0;
    int measured = 0;  // bytes measured from the rest's start
    SIZE size{};
    bool ok = false;
  };
  // What one call of PlaceText places: its bytes and their extent, the
  // height of the text, whether the line breaks after it, or that the rest
  // could not be measured and is dropped.
  struct Placement {
    int placed = 0;
    int extent = 0;
    int height = 0;
    bool wraps = false;
    bool dropped = false;
  };
  static constexpr int kGoesOn = 0, kWraps = 1, kDropped = 2;
  Placement MeasurePlacement(const char* p, int length);
  void RecordPlacement(const Placement& placement);
  bool ReplayPlacement(int length, Placement* out);
  Fit FitFromWindow(const char* p, int length, int available);
  Fit FitFromHead(const char* p, int length, int available, const CharacterStarts& starts);
  // The extent of the rest's first `count` bytes, as measured by the fit.
  int ExtentOf(int count) const;
  void Break(int count);
  void Tab();
  void Rule(const MarkupItem& item);
  void Picture(const MarkupItem& item);
  void ApplyAlignment();
  void Advance(int layout, int drawn);
  void ChangeFont();
  void Carry(const MarkupItem& item);
  int RecordedHeight() const { return c_.lineHeights.At(line_, baseHeight_); }
  int LineHeight() const { return measure_ ? lineHeight_ : RecordedHeight(); }
  int ThreeBlanks() {
    MeasureFont();
    SIZE size{};
    return ::GetTextExtentPoint32A(measureDc_, "   ", 3, &size) ? Extent(size.cx) : 0;
  }
  // The font the items ask for, selected where it is needed only when it is
  // needed: each selection into a colour DC is dearer than measuring a line.
  void MeasureFont();
  void DrawFont();

  MarkupContext& c_;
  HDC dc_;          // the caller's, or in a measuring pass the measuring DC
  HDC const callerDc_;
  HDC measureDc_;   // where text is measured: the scratch's own or the caller's
  const long long left_, top_;
  const int width_;
  const bool measure_, firstRun_;
  bool doubleByte_ = false;
  LOGFONTA font_;
  LONG baseWeight_;
  HFONT currentFont_ = nullptr;     // what the items ask for, kept by the context
  HFONT drawnFont_ = nullptr;       // selected in dc_ by this pass
  HGDIOBJ originalFont_ = nullptr;  // dc_'s own, put back when the pass ends
  int baseHeight_ = 0;

  // Offsets from the rectangle's top-left. wrapX_ follows the measuring
  // pass's rules in both passes, so that the drawing pass breaks lines where
  // they were measured; penX_ is where the drawing pass draws (shifted by
  // alignment, advanced by percentage rules).
  int wrapX_ = 0, penX_ = 0, shift_ = 0, y_ = 0;
  int lineHeight_ = 0, line_ = 0, tabIndex_ = 0;
  bool atLineStart_ = true;
  Align align_ = Align::Left;
  int widest_ = 0;
  CIntArray& percents_;
  bool tabsSeen_ = false;

  CCountedString& rest_;  // the unplaced characters are rest_[restStart_...]
  int restStart_ = 0;
  // The stretch of rest_ measured last: its first byte, its length, and the
  // extent before the rest's start within it (single-byte code pages).
  int windowStart_ = -1;
  int windowLength_ = 0;
  int windowHeight_ = 0;
  // Where the extents of the rest's first byte lie in the scratch, and what
  // they count before it.
  int extentOffset_ = 0;
  int extentBase_ = 0;
  // Drawing the text just measured: the next entry of the placements.
  bool replaying_ = false;
  int nextPlacement_ = 0;
};

}  // namespace markup
}  // namespace sombrel
