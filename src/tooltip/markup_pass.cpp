#include "markup_pass.h"

#include <cstring>
#include <utility>

#include "markup_images.h"

namespace sombrel {
namespace markup {
namespace {

// What the items change in the caller's dc (colours, background mode, text
// alignment), put back when the pass ends; the font has a scope of its own.
// Cheaper than saving and restoring the whole state of the dc.
class TextStateScope {
 public:
  // A scope of no dc keeps nothing.
  explicit TextStateScope(HDC dc)
      : dc_(dc), text_(dc ? ::GetTextColor(dc) : CLR_INVALID), back_(dc ? ::GetBkColor(dc) : CLR_INVALID),
        mode_(dc ? ::GetBkMode(dc) : 0), align_(dc ? ::GetTextAlign(dc) : GDI_ERROR) {}
  ~TextStateScope() {
    if (!dc_) return;
    if (align_ != GDI_ERROR) ::SetTextAlign(dc_, align_);
    if (mode_) ::SetBkMode(dc_, mode_);
    if (back_ != CLR_INVALID) ::SetBkColor(dc_, back_);
    if (text_ != CLR_INVALID) ::SetTextColor(dc_, text_);
  }
  TextStateScope(const TextStateScope&) = delete;
  TextStateScope& operator=(const TextStateScope&) = delete;

 private:
  HDC const dc_;
  const COLORREF text_;
  const COLORREF back_;
  const int mode_;
  const UINT align_;
};

}  // namespace

SIZE CMarkupPass::Run(const CCountedString& text) {
  PlaceAll(text);
  // PlaceAll has already put the caller's font back, so this one is no longer selected in the dc.
  currentFont_ = nullptr;

  if (measure_) {
    c_.widest = widest_;
    // A percentage rule counts as a share of the widest line, which is known only now that all
    // lines are closed. With a widest line of 200, a line of 50 holding a 25% rule is recorded as
    // 100. The widest value itself stays as it was.
    for (int i = 0; i < c_.lineWidths.count(); ++i) {
      int percent = percents_.At(i);
      c_.linePercents.Append(percent);
      if (percent != 0) {
        long long widened = static_cast<long long>(c_.lineWidths.At(i)) +
                            ::MulDiv(widest_, percent, 100);
        c_.lineWidths.Set(i, Extent(widened));
      }
    }
    return SIZE{widest_, y_};
  }
  return SIZE{0, y_};
}

void CMarkupPass::PlaceAll(const CCountedString& text) {
  currentFont_ = c_.scratch.Font(font_, nullptr);
  // Without a font of the pass's own, the caller's dc measures in its own.
  if (!currentFont_) measureDc_ = dc_;
  // A measuring pass draws nothing: it keeps to the measuring DC, and the
  // caller's is not touched at all.
  if (measure_ && measureDc_ != dc_) dc_ = measureDc_;
  const bool ownDc = dc_ == measureDc_ && measureDc_ != callerDc_;
  // The caller's dc is left as it was found: font, colours, modes, alignment.
  TextStateScope state(ownDc ? nullptr : dc_);
  ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  MeasureFont();
  TEXTMETRICA metrics{};
  if (::GetTextMetricsA(measureDc_, &metrics)) baseHeight_ = Saturate(metrics.tmHeight, 0, kMaxExtent);
  lineHeight_ = measure_ ? baseHeight_ : RecordedHeight();
  ::SetTextColor(dc_, c_.colors[MarkupContext::kTextColorIndex]);
  MarkupScratch& scratch = c_.scratch;
  if (measure_) {
    scratch.placements.Clear();
    scratch.measuredFont = c_.baseFont;
    scratch.measuredWidth = c_.maxTextWidth;
    scratch.measuredBaseHeight = baseHeight_;
    // A text of the caller's own is shared; the scratch's copy is copied, as
    // the next text is written over it.
    if (&text == &scratch.text) {
      scratch.replayable = scratch.measuredText.AssignText(text.c_str(), text.length());
    } else {
      scratch.measuredText = text;
      scratch.replayable = scratch.measuredText.length() == text.length();
    }
  } else {
    const CCountedString& measured = scratch.measuredText;
    replaying_ = scratch.replayable && measured.length() == text.length() &&
                 std::memcmp(measured.c_str(), text.c_str(), static_cast<size_t>(text.length())) == 0 &&
                 SameFontDescription(scratch.measuredFont, c_.baseFont) &&
                 scratch.measuredWidth == c_.maxTextWidth && scratch.measuredBaseHeight == baseHeight_;
    nextPlacement_ = 0;
  }
  // The scratch tables and strings keep their memory from pass to pass.
  percents_.Clear();
  percents_.Append(0);
  rest_.AssignText(nullptr, 0);
  restStart_ = 0;

  CMarkupReader reader(text, c_.colors[MarkupContext::kTextColorIndex],
                       c_.colors[MarkupContext::kBackColorIndex]);
  MarkupItem& item = c_.scratch.item;
  for (;;) {
    if (restStart_ < rest_.length()) {
      PlaceText();
    } else if (reader.Next(item)) {
      Carry(item);
    } else {
      break;
    }
  }
  Break(1);
  // Whichever font the items left selected, the one found goes back.
  if (originalFont_) ::SelectObject(dc_, originalFont_);
}

void CMarkupPass::MeasureFont() {
  if (measureDc_ != callerDc_) {
    c_.scratch.SelectForMeasuring(currentFont_);
  } else {
    DrawFont();
  }
}

void CMarkupPass::DrawFont() {
  if (!currentFont_ || currentFont_ == drawnFont_) return;
  HGDIOBJ previous = ::SelectObject(dc_, currentFont_);
  if (!previous) return;
  if (!originalFont_) originalFont_ = previous;
  drawnFont_ = currentFont_;
}

void CMarkupPass::Carry(const MarkupItem& item) {
  switch (item.kind) {
    case MarkupKind::Text:
      // Copied, so that the item's buffer stays its own for the next piece.
      if (!rest_.AssignText(item.text.c_str(), item.text.length())) rest_.AssignText(nullptr, 0);
      restStart_ = 0;
      // The extents measured for the previous piece say nothing about this one.
      windowStart_ = -1;
      break;
    case MarkupKind::Bold:
      // The weight is worked out from the base font and not the current one, so nested bold tags
      // do not add up: 400 becomes 800, and from 450 on the result is held at 900. Closing
      // restores the base font's weight as it was given.
      font_.lfWeight = item.closing ? c_.baseFont.lfWeight
                                    : (baseWeight_ >= 450 ? FW_HEAVY : 2 * baseWeight_);
      ChangeFont();
      break;
    case MarkupKind::Italic:
      font_.lfItalic = item.closing ? 0 : 1;
      ChangeFont();
      break;
    case MarkupKind::Underline:
      font_.lfUnderline = item.closing ? 0 : 1;
      ChangeFont();
      break;
    case MarkupKind::StrikeOut:
      font_.lfStrikeOut = item.closing ? 0 : 1;
      ChangeFont();
      break;
    case MarkupKind::Break:
      Break(item.number);
      break;
    case MarkupKind::Tab:
      Tab();
      break;
    case MarkupKind::TextColor:
      ::SetTextColor(dc_, static_cast<COLORREF>(item.number));
      break;
    case MarkupKind::TextColorIndex:
      // An index outside the table leaves the colour as it is.
      if (item.number >= 0 && item.number < MarkupContext::kColorCount) {
        ::SetTextColor(dc_, c_.colors[item.number]);
      }
      break;
    case MarkupKind::BackColor:
      ::SetBkColor(dc_, static_cast<COLORREF>(item.number));
      ::SetBkMode(dc_, item.closing ? TRANSPARENT : OPAQUE);
      break;
    case MarkupKind::BackColorIndex:
      if (item.number >= 0 && item.number < MarkupContext::kColorCount) {
        ::SetBkColor(dc_, c_.colors[item.number]);
        ::SetBkMode(dc_, item.closing ? TRANSPARENT : OPAQUE);
      }
      break;
    case MarkupKind::AlignLeft:
      // Only remembered here. ApplyAlignment reads it once per line, so a tag that comes after the
      // line was aligned takes effect on the next one.
      align_ = Align::Left;
      break;
    case MarkupKind::AlignCenter:
      align_ = Align::Center;
      break;
    case MarkupKind::AlignRight:
      align_ = Align::Right;
      break;
    case MarkupKind::Rule:
      Rule(item);
      break;
    case MarkupKind::Image:
    case MarkupKind::ImageListItem:
    case MarkupKind::Icon:
    case MarkupKind::Bitmap:
      Picture(item);
      break;
    case MarkupKind::Unknown:
      break;
  }
}

void CMarkupPass::ChangeFont() {
  // Made now, selected when text needs it.
  HFONT font = c_.scratch.Font(font_, drawnFont_);
  if (font) currentFont_ = font;
}

void CMarkupPass::Advance(int layout, int drawn) {
  wrapX_ = Extent(static_cast<long long>(wrapX_) + layout);
  penX_ = Extent(static_cast<long long>(penX_) + drawn);
}

void CMarkupPass::ApplyAlignment() {
  atLineStart_ = false;
  // A line with no recorded width stays at the left.
  const int* lineWidth = c_.lineWidths.Item(line_);
  if (!lineWidth || align_ == Align::Left) return;
  // Percentage rules were counted of the widest line and are drawn of the
  // rectangle: the line is aligned by what it draws.
  const int percent = c_.linePercents.At(line_);
  // In a rectangle 300 wide with a widest line of 200, a line of 50 with a 20% rule was recorded
  // as 90 but draws 50 + 60 = 110. That leaves room for 190, so centring shifts it by 95. A line
  // wider than the rectangle gets a negative shift.
  long long drawnWidth = *lineWidth;
  if (percent != 0) drawnWidth += ::MulDiv(width_, percent, 100) - ::MulDiv(c_.widest, percent, 100);
  long long room = static_cast<long long>(width_) - drawnWidth;
  shift_ = Extent(align_ == Align::Center ? room / 2 : room);
  // Whatever the line already passed (a tab, a rule) moves with it.
  penX_ = Extent(static_cast<long long>(shift_) + wrapX_);
}

void CMarkupPass::Break(int count) {
  if (count < 1) count = 1;
  if (measure_) {
    const int lineWidth = wrapX_;
    if (lineWidth > widest_) widest_ = lineWidth;
    c_.lineWidths.Append(lineWidth);
    c_.lineHeights.Append(lineHeight_);
    // Text after a line's last tab can reach past the stop that follows it; that stop is moved out
    // to the line's end.
    if (firstRun_ && tabIndex_ > 0) {
      const int* stop = c_.tabStops.Item(tabIndex_);
      if (stop && lineWidth > *stop) c_.tabStops.Set(tabIndex_, lineWidth);
    }
  }
  y_ = Extent(static_cast<long long>(y_) + static_cast<long long>(count) * LineHeight());
  tabIndex_ = 0;
  ++line_;
  percents_.Append(0);
  atLineStart_ = true;
  wrapX_ = penX_ = shift_ = 0;
  lineHeight_ = baseHeight_;
}

void CMarkupPass::Tab() {
  if (measure_) {
    tabsSeen_ = true;
    // The first run only ever moves stops outwards. With three blanks taking 12, lines with 40 and
    // 60 before their first tab put that stop at 52 and then at 72. The earlier line was placed
    // with 52, which is why a second run is needed for all lines to share 72.
    if (firstRun_) {
      const int column = Extent(static_cast<long long>(wrapX_) + ThreeBlanks());
      const int stop = column > c_.tabStops.At(tabIndex_) ? column : c_.tabStops.At(tabIndex_);
      c_.tabStops.Set(tabIndex_, stop);
      c_.tabStops.Append(stop);
    }
  }
  const int* stop = c_.tabStops.Item(tabIndex_);
  const int target = stop ? Saturate(*stop, 0, kMaxExtent)
                          : Extent(static_cast<long long>(wrapX_) + ThreeBlanks());
  // A tab sets the position instead of adding to it, so columns line up whatever came before on
  // the line.
  wrapX_ = target;
  penX_ = Extent(static_cast<long long>(shift_) + target);
  if (tabIndex_ < kMaxExtent) ++tabIndex_;
}

void CMarkupPass::Rule(const MarkupItem& item) {
  // A line moves as a whole: a rule that starts it is drawn where the
  // aligned line begins, not where an unaligned one would.
  if (!measure_ && atLineStart_) ApplyAlignment();
  int layout = 0;
  int drawn = 0;
  // A percentage rule adds nothing to wrapX_, so it never makes the text behind it wrap. Measuring
  // notes its share for Run to add, and drawing takes the share of the rectangle's width and moves
  // only penX_.
  if (item.percent) {
    const int percent = Saturate(item.number, 0, kMaxPercent);
    if (measure_) {
      int* entry = percents_.Item(line_);
      // The sum over one line is capped too: two rules of 600% count as 1000%.
      if (entry) *entry = Saturate(static_cast<long long>(*entry) + percent, 0, kMaxPercent);
    } else {
      drawn = ::MulDiv(width_, percent, 100);
    }
  } else {
    layout = drawn = Saturate(item.number, 0, kMaxExtent);
  }
  if (!measure_ && drawn > 0) {
    DrawRule(dc_, Device(left_, penX_), Device(left_, Extent(static_cast<long long>(penX_) + drawn)),
                     Device(top_, y_ + RecordedHeight() / 2));
  }
  Advance(layout, drawn);
}

void CMarkupPass::Picture(const MarkupItem& item) {
  // Items that name no picture leave before the alignment step, so they do not count as the start
  // of the line.
  switch (item.kind) {
    case MarkupKind::Image:
      if (item.text.empty()) return;
      break;
    case MarkupKind::ImageListItem:
      if (!c_.imageList) return;
      break;
    default:
      if (item.number == 0) return;
      break;
  }
  if (!measure_ && atLineStart_) ApplyAlignment();
  const POINT at{Device(left_, penX_), Device(top_, y_)};
  // While measuring this is the height so far; while drawing it is the final one, so a small icon
  // ahead of a taller picture still sits on the line's real bottom.
  const int height = LineHeight();
  SIZE size{};
  switch (item.kind) {
    case MarkupKind::Image:
      size = DrawNamedImage(c_, dc_, at, height, item.text, item.cx, item.cy, measure_);
      break;
    case MarkupKind::ImageListItem:
      size = DrawImageListItem(c_, dc_, at, item.number, measure_);
      break;
    case MarkupKind::Icon:
      size = DrawIconItem(dc_, c_.resourceModule, at, height, item.number, item.cx, item.cy,
                                  measure_);
      break;
    default:
      size = DrawBitmapItem(dc_, c_.resourceModule, at, height, item.number, item.hasMask,
                                    item.maskColor, item.cx, item.cy, measure_);
      break;
  }
  // A picture can only raise the line: one 32 high makes a line of 16 into 32, and a smaller one
  // changes nothing.
  if (measure_ && size.cy > lineHeight_) lineHeight_ = Saturate(size.cy, 0, kMaxExtent);
  Advance(size.cx, size.cx);
}

}  // namespace markup
}  // namespace sombrel
