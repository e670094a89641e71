// Layout of tooltip markup: one routine that measures a text (recording
// per-line tables in the context) and then draws it from those tables.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>

#include "markup_reader.h"
#include "ui/counted_string.h"
#include "ui/grow_array.h"
#include "ui/handle.h"

namespace sombrel {

// An entry of the table that <img=name> looks names up in.
struct NamedImage {
  enum Kind : unsigned char { kIcon = 0, kBitmap = 1, kMaskedBitmap = 2 };
  CCountedString name;
  int resourceId = 0;
  unsigned char kind = kIcon;
  COLORREF maskColor = 0;  // kMaskedBitmap only
};

// Largest offset, line height or width a pass produces (a window's
// coordinate range): saturates rules, breaks and positions of hostile markup.
constexpr int kMaxExtent = 0x7FFF;

// Two descriptions that make the same font (the face compared as text).
bool SameFontDescription(const LOGFONTA& a, const LOGFONTA& b);

// What the passes reuse from one text to the next instead of making it
// anew: the text copied in, the item read, the piece being placed, the
// per-line percentages, the extents of the piece measured, and the fonts.
struct MarkupScratch {
  CCountedString text;
  MarkupItem item;
  CCountedString piece;
  CIntArray percents;
  std::unique_ptr<int[]> extents;
  int extentCapacity = 0;
  // How the last measuring run placed each stretch of text, and what it
  // measured: a drawing pass of the same text with the same settings and
  // font takes the placements as they are.
  CIntArray placements;
  CCountedString measuredText;
  LOGFONTA measuredFont{};
  int measuredWidth = 0;
  int measuredBaseHeight = 0;
  bool replayable = false;

  // The font of that description, made on first use and kept (a tip's
  // markup uses a few: plain, bold...); `inUse` is never the one replaced.
  // Null when it cannot be made.
  HFONT Font(const LOGFONTA& font, HFONT inUse);

  // Where a pass measures text that is laid out for `dc`: a memory DC of the
  // display's own, kept with the last font it measured in, when `dc` is a
  // display DC that measures as any other (text mode, no transform, no
  // extra character spacing); else `dc` itself. A display measures a font
  // the same in any of its DCs, and selecting a font into a DC without
  // colours skips the smoothing lookup that every selection into a colour
  // DC makes (under Wine one costs more than measuring a line).
  HDC MeasuringDcFor(HDC dc);
  // Selects `font` (a kept one) into the measuring DC unless it is there.
  void SelectForMeasuring(HFONT font);

 private:
  static constexpr int kKeptFonts = 4;
  struct KeptFont {
    LOGFONTA font{};
    UniqueFont handle;
  };
  KeptFont fonts_[kKeptFonts];
  int replaceNext_ = 0;
  // After the fonts, so that it goes first: a font is never deleted while
  // it is selected in it.
  UniqueMemoryDc measuringDc_;
  HFONT measuringFont_ = nullptr;
  bool measuringDcFailed_ = false;
};

// The tooltip's fields the layout reads (settings) or fills (tables).
struct MarkupContext {
  // Slots of `colors`. Markup may pick any of them by number; these have a
  // use of their own besides.
  static constexpr int kColorCount = 26;
  static constexpr int kIndexedColorCount = 16;  // 0..15: the classic sixteen colours
  static constexpr int kTextColorIndex = 17;     // text at the start of a pass
  static constexpr int kBackColorIndex = 18;     // solid fill; start of the gradients
  static constexpr int kBackColor2Index = 19;    // middle of the two-step gradients
  static constexpr int kBackColor3Index = 20;    // end of the gradients
  static constexpr int kShadowColorIndex = 24;
  static constexpr int kBorderColorIndex = 25;

  int maxTextWidth = 300;             // wrap width in pixels
  HMODULE resourceModule = nullptr;   // icon and bmp resources (none when null)
  LOGFONTA baseFont{};                // every pass starts from a copy
  COLORREF colors[kColorCount]{};

  // Filled by a measuring pass, read by the drawing pass.
  CIntArray lineWidths;
  CIntArray lineHeights;
  CIntArray tabStops;  // offset from the left edge after the n-th tab
  // Each line's sum of percentage rules and the widest line they were taken
  // of: the drawing pass takes them of the rectangle instead, and aligns the
  // line by the width it then draws.
  CIntArray linePercents;
  int widest = 0;

  CGrowArray<NamedImage> namedImages;  // empty in this system
  HIMAGELIST imageList = nullptr;      // not set in this system
  SIZE imageListIconSize{};

  MarkupScratch scratch;
};

// measure = true: lays `text` out with lines wrapped at maxTextWidth,
// records lineWidths/lineHeights/tabStops, returns (widest line, height).
// measure = false: draws into dc from the recorded tables, returns
// (0, height). rect's left/top are the first line's origin, its width is
// what alignment and percentage rules refer to. A null or empty text gives
// (0, 0). The dc's state (font, colours, background mode) is as before on
// return; a display DC in text mode is measured through the scratch's own
// (MarkupScratch::MeasuringDcFor), which gives the same extents. Sizes are bounded (kMaxExtent) whatever the markup says.
SIZE DrawMarkup(MarkupContext& context, HDC dc, const RECT& rect, const char* text,
                bool measure);
SIZE DrawMarkup(MarkupContext& context, HDC dc, const RECT& rect, const CCountedString& text,
                bool measure);

// (2 x hot-spot x, 2 x hot-spot y) of an icon: its size for an icon, whose
// hot spot is its centre. (0, 0) for null, for the handle value 0xFFFFFFFF
// and when the icon cannot be queried.
SIZE GetIconSize(HICON icon);

}  // namespace sombrel
