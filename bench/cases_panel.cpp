// The panel as a user meets it: a click opens it and it is finished when its
// modal loop has nothing left to paint; the cursor resting on a button
// repaints that button. Floors: an empty dialog of the panel's template,
// size and place; a window of the button's size that repaints itself with
// one BitBlt.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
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
  DWORD chosen = 0;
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

// The floor of a repaint: a child window that paints itself with one BitBlt
// of a kept bitmap, repainted the way a button is (invalidated, updated).
class BlitWindow {
 public:
  BlitWindow(HWND parent, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &BlitWindow::Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "SombrelBenchBlit";
    ::RegisterClassA(&wc);
    sombrel::WindowDc screen(parent);
    memory_.reset(::CreateCompatibleDC(screen.get()));
    bitmap_.reset(::CreateCompatibleBitmap(screen.get(), width, height));
    old_ = ::SelectObject(memory_.get(), bitmap_.get());
    window_ = ::CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent,
                                nullptr, wc.hInstance, this);
    ::UpdateWindow(window_);
  }
  ~BlitWindow() {
    if (window_) ::DestroyWindow(window_);
    ::SelectObject(memory_.get(), old_);
  }
  HWND window() const { return window_; }
  void Repaint() const {
    ::InvalidateRect(window_, nullptr, TRUE);
    ::UpdateWindow(window_);
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<BlitWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
      sombrel::PaintScope paint(window);
      RECT client{};
      ::GetClientRect(window, &client);
      ::BitBlt(paint.dc(), 0, 0, client.right, client.bottom, self->memory_.get(), 0, 0, SRCCOPY);
      return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  sombrel::UniqueMemoryDc memory_;
  sombrel::UniqueBitmap bitmap_;
  HGDIOBJ old_ = nullptr;
};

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
