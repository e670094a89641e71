// The Turn Off tip as the panel shows it (measured when it opens, then drawn
// from the recorded line tables) against DrawTextA measuring and drawing the
// same words without markup; and measuring long plain texts against one
// GetTextExtentExPointA over all of it, in the same font.
#include <windows.h>

#include <memory>
#include <string>

#include "bench_runner.h"
#include "cases.h"
#include "dib_surface.h"
#include "res/resource.h"
#include "tooltip/draw_markup.h"
#include "ui/counted_string.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

void SetUp(sombrel::MarkupContext& context) {
  context.maxTextWidth = 300;
  context.resourceModule = sombrel::PluginModule();
  NONCLIENTMETRICSA metrics{};
  // The original 340-byte structure, which every system version answers.
  const UINT size = static_cast<UINT>(offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA));
  metrics.cbSize = size;
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &metrics, 0)) context.baseFont = metrics.lfStatusFont;
  context.colors[sombrel::MarkupContext::kTextColorIndex] = RGB(0, 0, 0);
  context.colors[sombrel::MarkupContext::kBackColorIndex] = RGB(255, 255, 225);
}

// The words of a markup text: tags dropped, a break a line feed.
std::string PlainWords(const char* markup) {
  std::string out;
  for (const char* p = markup; *p; ++p) {
    if (*p != '<') {
      out += *p;
      continue;
    }
    const char* end = p;
    while (*end && *end != '>') ++end;
    if (std::string(p, end) == "<br") out += '\n';
    p = *end ? end : end - 1;
  }
  return out;
}

// Words of varied length, spaces between: a long tip of plain text.
std::string Prose(size_t length) {
  static const char* const kWords[] = {"the", "panel", "ends", "your", "session", "and", "shuts", "down",
                                       "Windows", "so", "that", "you", "can", "safely", "turn", "off", "power."};
  std::string text;
  for (size_t i = 0; text.size() < length; ++i) {
    text += kWords[i % (sizeof(kWords) / sizeof(kWords[0]))];
    text += ' ';
  }
  text.resize(length);
  return text;
}

void TipCase(sombrel::MarkupContext& context, DibSurface& surface) {
  const char* name = "tooltip/measure+draw/TurnOff";
  if (!Selected(name)) return;
  char text[512] = "";
  const int length = ::LoadStringA(sombrel::PluginModule(), IDS_TIP_TURN_OFF, text, sizeof(text));
  const RECT rect{0, 0, 300, 200};
  const SIZE measured = sombrel::DrawMarkup(context, surface.dc(), rect, text, true);
  sombrel::DrawMarkup(context, surface.dc(), rect, text, false);
  // The tip's text is three lines (title, rule, wrapped body) within 300 px.
  if (length <= 0 || measured.cx <= 0 || measured.cx > 300 || measured.cy <= 0 ||
      context.lineHeights.count() < 3 || surface.CountPainted() == 0) {
    Fail(name, "the Turn Off tip did not lay out");
    return;
  }
  // The tip passes its text as a plain pointer, as here.
  auto ours = [&] {
    sombrel::DrawMarkup(context, surface.dc(), rect, text, true);
    g_sink += sombrel::DrawMarkup(context, surface.dc(), rect, text, false).cy;
  };
  const std::string words = PlainWords(text);
  sombrel::UniqueFont font(::CreateFontIndirectA(&context.baseFont));
  auto floor = [&] {
    sombrel::SelectionScope selected(surface.dc(), font.get());
    RECT r = rect;
    const UINT flags = DT_WORDBREAK | DT_NOPREFIX;
    ::DrawTextA(surface.dc(), words.c_str(), static_cast<int>(words.size()), &r, flags | DT_CALCRECT);
    g_sink += ::DrawTextA(surface.dc(), words.c_str(), static_cast<int>(words.size()), &r, flags);
  };
  Compare({name, "DrawTextA calc + draw of its words", 1.3}, Timed(ours), Timed(floor));
}

void LongTextCase(sombrel::MarkupContext& context, DibSurface& surface, const char* name, size_t length) {
  if (!Selected(name)) return;
  const std::string text = Prose(length);
  const sombrel::CCountedString counted(text.c_str());
  const RECT rect{0, 0, 300, 200};
  if (counted.length() != static_cast<int>(length) ||
      sombrel::DrawMarkup(context, surface.dc(), rect, counted, true).cy <= 0) {
    Fail(name, "the text did not lay out");
    return;
  }
  sombrel::UniqueFont font(::CreateFontIndirectA(&context.baseFont));
  std::unique_ptr<int[]> extents(new int[length]);
  auto floor = [&] {
    sombrel::SelectionScope selected(surface.dc(), font.get());
    int fit = 0;
    SIZE size{};
    ::GetTextExtentExPointA(surface.dc(), text.c_str(), static_cast<int>(length), 0x7FFFFFFF, &fit, extents.get(),
                            &size);
    g_sink += size.cx;
  };
  Compare({name, "one GetTextExtentExPointA over all of it", 3.0},
          Timed([&] { g_sink += sombrel::DrawMarkup(context, surface.dc(), rect, counted, true).cy; }),
          Timed(floor));
}

}  // namespace

void RunTooltipCases() {
  sombrel::MarkupContext context;
  SetUp(context);
  DibSurface surface(320, 200);
  TipCase(context, surface);
  LongTextCase(context, surface, "tooltip/measure/plain-10KB", 10 * 1024);
  LongTextCase(context, surface, "tooltip/measure/plain-100KB", 100 * 1024);
}

}  // namespace bench
