// The panel as a user meets it: a click on the button (IQelButton::OnClick,
// as the bar calls it) opens it, and it is finished when its modal loop has
// nothing left to paint; the cursor resting on a button repaints that
// button. Floors: an empty dialog of the panel's template, size and place; a
// window of the button's size that repaints itself with one BitBlt.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "bench_host.h"
#include "bench_runner.h"
#include "cases.h"
#include "blit_window.h"
#include "core/shutdown_btn.h"
#include "idle_owner.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

namespace bench {
namespace {

constexpr char kGraphite[] = "Graphite\\sombrelskin.ini";

// A button with all six actions and that skin, of a host whose window is the
// idle owner; released when the cases end.
class ClickedButton {
 public:
  ClickedButton(IdleOwner& owner, const char* skinPath) : host_(owner.window()) {
    auto* button = new (std::nothrow) sombrel::CShutdownBtn();
    if (button && SetUpButton(button, &host_, sombrel::kActionFlags, skinPath)) {
      button_ = button;
    } else if (button) {
      button->Release();
    }
  }
  ~ClickedButton() {
    if (button_) {
      button_->SetHost(nullptr);
      button_->Release();
    }
  }
  ClickedButton(const ClickedButton&) = delete;
  ClickedButton& operator=(const ClickedButton&) = delete;
  qel::IQelButton* get() const { return button_; }

 private:
  BenchHost host_;
  qel::IQelButton* button_ = nullptr;
};

// A click as the bar makes it, timed until the panel is idle; atIdle runs in
// the open panel, which is then cancelled (nothing is carried out).
long long Click(IdleOwner& owner, qel::IQelButton* button, std::function<void(HWND)> atIdle = {}) {
  owner.Arm(std::move(atIdle));
  const long long start = Ticks();
  button->OnClick(0, 0);
  return owner.idleAt() ? owner.idleAt() - start : 0;
}

// The size of the panel that a click opens.
SIZE OpenedSize(IdleOwner& owner, qel::IQelButton* button) {
  SIZE size{};
  Click(owner, button, [&](HWND panel) {
    RECT r{};
    if (::GetWindowRect(panel, &r)) size = SIZE{r.right - r.left, r.bottom - r.top};
  });
  return size;
}

void OpenCase(IdleOwner& owner, const std::vector<DWORD>& empty, const char* name, const char* skinPath) {
  if (!Selected(name)) return;
  ClickedButton button(owner, skinPath);
  const SIZE size = button.get() ? OpenedSize(owner, button.get()) : SIZE{};
  if (empty.empty() || size.cx <= 0 || Click(owner, button.get()) <= 0) {
    Fail(name, "the panel did not open and go idle");
    return;
  }
  Compare({name, "empty dialog, panel's template and size", 1.8, 0, true},
          SelfTimed([&] { return Click(owner, button.get()); }),
          SelfTimed([&] { return OpenEmptyDialog(owner, sombrel::PluginModule(), empty, size); }));
}

// One sample of the first-click program (first_click.cpp) with these
// arguments, in a process of its own: the ticks it reported, 0 if it failed.
long long RunFresh(const char* arguments) {
  char program[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
  char* slash = length && length < MAX_PATH ? std::strrchr(program, '\\') : nullptr;
  if (!slash || static_cast<size_t>(slash + 1 - program) + sizeof("sombrel_first_click.exe") > sizeof(program))
    return 0;
  std::strcpy(slash + 1, "sombrel_first_click.exe");
  char line[2 * MAX_PATH];
  std::snprintf(line, sizeof(line), "\"%s\" %s", program, arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(program, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) return 0;
  DWORD code = 0;
  if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.hProcess, &code)) {
    ::TerminateProcess(process.hProcess, 1);
    code = 0;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<long long>(static_cast<double>(code) * TicksPerSecond() / 1e7);
}

// The first click after logging on: the bar's process is fresh, the plug-in
// just loaded, nothing of it used yet. Each sample is a new process; the
// floor's process has the same shape and opens the empty panel once.
void FirstClickCase(IdleOwner& owner, const char* name) {
  if (!Selected(name)) return;
  ClickedButton button(owner, nullptr);
  const SIZE size = button.get() ? OpenedSize(owner, button.get()) : SIZE{};
  char floorArguments[64];
  std::snprintf(floorArguments, sizeof(floorArguments), "floor %ld %ld", size.cx, size.cy);
  if (size.cx <= 0 || RunFresh("click") <= 0 || RunFresh(floorArguments) <= 0) {
    Fail(name, "the first-click program did not open the panel");
    return;
  }
  Compare({name, "a fresh process of the same shape opening the empty panel", 2.0, 0, true},
          SelfTimed([&] { return RunFresh("click"); }), SelfTimed([&] { return RunFresh(floorArguments); }));
}

// In the open panel: one state change of one button (hot, then normal
// again on the next call) and the repaint it causes.
void HoverCase(IdleOwner& owner, const char* name, const char* skinPath) {
  if (!Selected(name)) return;
  ClickedButton clicked(owner, skinPath);
  bool ran = false;
  if (clicked.get()) Click(owner, clicked.get(), [&](HWND panel) {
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
  const std::vector<DWORD> empty = EmptyCopyOfTemplate(sombrel::PluginModule(), IDD_PANEL);
  OpenCase(owner, empty, "panel/click-to-painted/built-in", nullptr);
  OpenCase(owner, empty, "panel/click-to-painted/Graphite", kGraphite);
  FirstClickCase(owner, "panel/first-click/built-in");
  HoverCase(owner, "panel/hover-repaint/built-in", nullptr);
  HoverCase(owner, "panel/hover-repaint/Graphite", kGraphite);
}

}  // namespace bench
