#include "tooltip/draw_markup.h"

#include <cstring>

#include "tooltip/markup_pass.h"

namespace sombrel {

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
  CCountedString copy;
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
