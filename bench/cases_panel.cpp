// Opening the panel with the built-in skin: the layout (pictures decoded,
// labels measured, strips cut), then one full paint of the panel.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "dib_surface.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

void DrawPanel(const sombrel::CSkin& skin, HDC dc, const RECT& all) {
  skin.DrawBackground(dc, all);
  // As the panel paints them, left to right.
  for (const sombrel::ActionRow& row : sombrel::kPanelOrder) {
    RECT r{};
    if (!skin.GetButtonRect(row.flag, &r)) continue;
    skin.DrawButton(dc, row.flag, sombrel::kStateNormal, r.left, r.top);
    skin.DrawLabel(dc, row.flag);
  }
}

}  // namespace

void RunPanelCases() {
  const char* layoutName = "panel/Layout/built-in-all-actions";
  const char* backgroundName = "panel/DrawBackground/built-in";
  const char* frameName = "panel/DrawPanel/built-in-all-actions";
  if (!Selected(layoutName) && !Selected(backgroundName) && !Selected(frameName)) return;

  sombrel::CSkin skin;
  skin.ResetToBuiltIn();
  SIZE size{};
  {
    // Labels are measured on a DC like the panel's own.
    DibSurface measure(1, 1);
    skin.Layout(measure.dc(), sombrel::PluginModule(), sombrel::kActionFlags, &size);
  }
  DibSurface surface(size.cx, size.cy);
  if (!surface.valid() || !skin.isBuiltIn() || !skin.FindButton(sombrel::kTurnOff) ||
      !skin.FindButton(sombrel::kCancel)) {
    Fail(layoutName, "the built-in skin did not lay out");
    Fail(backgroundName, "the built-in skin did not lay out");
    Fail(frameName, "the built-in skin did not lay out");
    return;
  }
  Run(layoutName, [&] {
    SIZE s{};
    skin.Layout(surface.dc(), sombrel::PluginModule(), sombrel::kActionFlags, &s);
    g_sink += s.cx;
  });

  const RECT all{0, 0, size.cx, size.cy};
  surface.Clear();
  skin.DrawBackground(surface.dc(), all);
  if (surface.CountPainted() == 0) {
    Fail(backgroundName, "the background drew nothing");
  } else {
    Run(backgroundName, [&] { skin.DrawBackground(surface.dc(), all); });
  }
  Run(frameName, [&] { DrawPanel(skin, surface.dc(), all); });
}

}  // namespace bench
