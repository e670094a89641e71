#include "draw_markup.h"

#include <cstring>

#include "markup_pass.h"

namespace sombrel {

bool SameFontDescription(const LOGFONTA& a, const LOGFONTA& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

HFONT MarkupScratch::Font(const LOGFONTA& font, HFONT inUse) {
  for (KeptFont& kept : fonts_) {
    if (kept.handle && SameFontDescription(kept.font, font)) return kept.handle.get();
  }
  UniqueFont made(::CreateFontIndirectA(&font));
  if (!made) return nullptr;
  for (int tries = 0; tries < kKeptFonts; ++tries) {
    KeptFont& slot = fonts_[replaceNext_];
    replaceNext_ = (replaceNext_ + 1) % kKeptFonts;
    // The font selected in the pass's DC stays until the pass has let it go.
    if (slot.handle && slot.handle.get() == inUse) continue;
    if (slot.handle && slot.handle.get() == measuringFont_) {
      ::SelectObject(measuringDc_.get(), ::GetStockObject(SYSTEM_FONT));
      measuringFont_ = nullptr;
    }
    slot.font = font;
    slot.handle = std::move(made);
    return slot.handle.get();
  }
  return nullptr;
}

HDC MarkupScratch::MeasuringDcFor(HDC dc) {
  // Mapping, transform and character spacing change extents; a printer or
  // a metafile measures fonts of its own. (Justification set with
  // SetTextJustification cannot be read back; the layout draws each piece
  // with TextOutA, which a justified DC would stretch anyway.)
  if (::GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY || ::GetMapMode(dc) != MM_TEXT ||
      ::GetGraphicsMode(dc) != GM_COMPATIBLE || ::GetTextCharacterExtra(dc) != 0) {
    return dc;
  }
  if (!measuringDc_ && !measuringDcFailed_) {
    measuringDc_.reset(::CreateCompatibleDC(nullptr));
    measuringDcFailed_ = !measuringDc_;
  }
  return measuringDc_ ? measuringDc_.get() : dc;
}

void MarkupScratch::SelectForMeasuring(HFONT font) {
  if (!font || font == measuringFont_ || !measuringDc_) return;
  ::SelectObject(measuringDc_.get(), font);
  measuringFont_ = font;
}

SIZE DrawMarkup(MarkupContext& context, HDC dc, const RECT& rect, const CCountedString& text,
                bool measure) {
  if (measure) {
    // A tip's tables are a few lines long: each gets room for a good many at
    // its first use, in one allocation rather than doubling from one.
    constexpr int kLines = 16;
    context.lineWidths.Reserve(kLines);
    context.lineHeights.Reserve(kLines);
    context.linePercents.Reserve(kLines);
    context.tabStops.Reserve(kLines);
    context.scratch.percents.Reserve(kLines + 1);
    context.scratch.placements.Reserve(3 * kLines);
    // So do the item read and the piece placed, for pieces of a few lines.
    constexpr int kPieceRoom = 256;
    for (CCountedString* piece : {&context.scratch.item.text, &context.scratch.piece}) {
      if (piece->capacity() < kPieceRoom && piece->GetBuffer(kPieceRoom)) piece->ReleaseBuffer(0);
    }
    context.lineWidths.Clear();
    context.lineHeights.Clear();
    context.linePercents.Clear();
    context.widest = 0;
    context.tabStops.Clear();
    context.tabStops.Append(0);
  }
  if (text.empty() || !dc) return SIZE{0, 0};
  markup::CMarkupPass first(context, dc, rect, measure, true);
  SIZE result = first.Run(text);
  if (measure && first.tabsSeen()) {
    // Every line's tab stops are known only now: lay the text out again
    // with them, frozen.
    context.lineWidths.Clear();
    context.lineHeights.Clear();
    context.linePercents.Clear();
    markup::CMarkupPass second(context, dc, rect, measure, false);
    result = second.Run(text);
  }
  return result;
}

SIZE DrawMarkup(MarkupContext& context, HDC dc, const RECT& rect, const char* text,
                bool measure) {
  // Copied into the context's own buffer, which the next text reuses.
  CCountedString& copy = context.scratch.text;
  copy.AssignText(nullptr, 0);
  if (text) {
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(CCountedString::kMaxLength)) {
      length = CCountedString::kMaxLength;
    }
    copy.AssignText(text, static_cast<int>(length));  // a failed copy measures as empty
  }
  return DrawMarkup(context, dc, rect, copy, measure);
}

}  // namespace sombrel
