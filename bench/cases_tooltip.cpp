// The Turn Off tip as the panel shows it: measured when it opens, then
// drawn from the recorded line tables.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "dib_surface.h"
#include "res/resource.h"
#include "tooltip/draw_markup.h"
#include "ui/counted_string.h"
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

}  // namespace

void RunTooltipCases() {
  const char* names[] = {"tooltip/DrawMarkup/measure-TurnOff", "tooltip/DrawMarkup/draw-TurnOff",
                         "tooltip/DrawMarkup/measure+draw-TurnOff",
                         "tooltip/DrawMarkup/measure-TurnOff-counted"};
  bool any = false;
  for (const char* n : names) any = any || Selected(n);
  if (!any) return;

  char text[512] = "";
  const int length = ::LoadStringA(sombrel::PluginModule(), IDS_TIP_TURN_OFF, text, sizeof(text));
  sombrel::MarkupContext context;
  SetUp(context);
  DibSurface surface(320, 200);
  const RECT rect{0, 0, 300, 200};
  const SIZE measured = sombrel::DrawMarkup(context, surface.dc(), rect, text, true);
  sombrel::DrawMarkup(context, surface.dc(), rect, text, false);
  // The tip's text is three lines (title, rule, wrapped body) within 300 px.
  if (length <= 0 || measured.cx <= 0 || measured.cx > 300 || measured.cy <= 0 ||
      context.lineHeights.count() < 3 || surface.CountPainted() == 0) {
    for (const char* n : names) Fail(n, "the Turn Off tip did not lay out");
    return;
  }

  // The tip passes its text as a plain pointer (tip_display.cpp), as here.
  Run(names[0], [&] { g_sink += sombrel::DrawMarkup(context, surface.dc(), rect, text, true).cy; });
  Run(names[1], [&] { g_sink += sombrel::DrawMarkup(context, surface.dc(), rect, text, false).cy; });
  Run(names[2], [&] {
    sombrel::DrawMarkup(context, surface.dc(), rect, text, true);
    g_sink += sombrel::DrawMarkup(context, surface.dc(), rect, text, false).cy;
  });
  // The same text already held as a counted string: no copy on entry.
  const sombrel::CCountedString counted(text);
  Run(names[3], [&] { g_sink += sombrel::DrawMarkup(context, surface.dc(), rect, counted, true).cy; });
}

}  // namespace bench
