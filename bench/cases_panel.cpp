// The panel as a user meets it: a click opens it and it is finished when its
// modal loop has nothing left to paint; the cursor resting on a button
// repaints that button. Floors: an empty dialog of the panel's template,
// size and place; a window of the button's size that repaints itself with
// one BitBlt.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "blit_window.h"
#include "idle_owner.h"
#include "panel/run_panel.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

constexpr char kGraphite[] = "Graphite\\sombrelskin.ini";

// The size the panel gives itself for that skin and every action.
SIZE PanelSize(const char* skinPath) {
  sombrel::CSkin skin;
  skin.Load(skinPath && skinPath[0] ? skinPath : nullptr);
  SIZE size{};
  sombrel::WindowDc screen(nullptr);
  skin.Layout(screen.get(), sombrel::PluginModule(), sombrel::kActionFlags, &size);
  return size;
}

// What a click with several actions does, timed until the panel is idle;
// atIdle runs in the open panel.
long long OpenPanel(IdleOwner& owner, const char* skinPath, std::function<void(HWND)> atIdle = {}) {
  owner.Arm(std::move(atIdle));
  sombrel::ActionChoice chosen;
  const long long start = Ticks();
  sombrel::RunPanel(owner.window(), sombrel::PluginModule(), sombrel::kActionFlags, skinPath, &chosen);
  return owner.idleAt() ? owner.idleAt() - start : 0;
}

void OpenCase(IdleOwner& owner, const std::vector<DWORD>& empty, const char* name, const char* skinPath) {
  if (!Selected(name)) return;
  const SIZE size = PanelSize(skinPath);
  if (empty.empty() || size.cx <= 0 || OpenPanel(owner, skinPath) <= 0) {
    Fail(name, "the panel did not open and go idle");
    return;
  }
  Compare({name, "empty dialog, panel's template and size", 2.5, 0, true},
          SelfTimed([&] { return OpenPanel(owner, skinPath); }),
          SelfTimed([&] { return OpenEmptyDialog(owner, empty, size); }));
}

// In the open panel: one state change of one button (hot, then normal
// again on the next call) and the repaint it causes.
void HoverCase(IdleOwner& owner, const char* name, const char* skinPath) {
  if (!Selected(name)) return;
  bool ran = false;
  OpenPanel(owner, skinPath, [&](HWND panel) {
    HWND button = ::GetDlgItem(panel, static_cast<int>(sombrel::kTurnOff));
    RECT client{};
    if (!button || !::GetClientRect(button, &client)) return;
    ran = true;
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    bool hot = false;
    auto ours = [&] {
      hot = !hot;
      ::SendMessageA(button, hot ? WM_MOUSEMOVE : WM_MOUSELEAVE, 0, hot ? centre : 0);
      ::UpdateWindow(button);
    };
    BlitWindow blit(panel, client.right, client.bottom);
    Compare({name, "a window of its size repainted with one BitBlt", 2.0}, Timed(ours),
            Timed([&] { blit.Repaint(); }));
    if (hot) ours();
  });
  if (!ran) Fail(name, "the panel has no Turn Off button");
}

}  // namespace

void RunPanelCases() {
  IdleOwner owner;
  const std::vector<DWORD> empty = EmptyCopyOfTemplate(IDD_PANEL);
  OpenCase(owner, empty, "panel/click-to-painted/built-in", nullptr);
  OpenCase(owner, empty, "panel/click-to-painted/Graphite", kGraphite);
  HoverCase(owner, "panel/hover-repaint/built-in", nullptr);
  HoverCase(owner, "panel/hover-repaint/Graphite", kGraphite);
}

}  // namespace bench
