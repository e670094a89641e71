#include "tooltip/draw_markup.h"

#include <cstring>

#include "tooltip/markup_pass.h"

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
  // a metafile measures fonts of its own.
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
