// The question before a single action: from the click on a button that
// offers only Turn Off (IQelButton::OnClick, as the bar calls it) until the
// dialog, picture and all, is painted and idle; against the same template
// opened with a dialog procedure that does nothing, its controls and all.
#include <windows.h>

#include <new>

#include "bench_host.h"
#include "bench_runner.h"
#include "cases.h"
#include "core/shutdown_btn.h"
#include "idle_owner.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/plugin_module.h"

namespace bench {

void RunConfirmationCases() {
  const char* name = "confirm/click-to-painted";
  if (!Selected(name)) return;
  IdleOwner owner;
  BenchHost host(owner.window());
  auto* button = new (std::nothrow) sombrel::CShutdownBtn();
  if (!button) return Fail(name, "no button");
  auto open = [&] {
    owner.Arm();
    const long long start = Ticks();
    // Ended at idle as No: nothing is carried out.
    button->OnClick(0, 0);
    return owner.idleAt() ? owner.idleAt() - start : 0;
  };
  const HMODULE module = sombrel::PluginModule();
  if (!SetUpButton(button, &host, sombrel::kTurnOff | sombrel::kAskConfirmation, nullptr) || open() <= 0 ||
      OpenTemplateDialog(owner, module, IDD_CONFIRM) <= 0) {
    Fail(name, "the question did not open and go idle");
  } else {
    // More pairs than the other cases: what is ours is a few hundredths of
    // the opening, less than the median of 15 pairs moves from run to run.
    Compare({name, "the question's template with its controls, nothing of ours", 1.05, 41, true}, SelfTimed(open),
            SelfTimed([&] { return OpenTemplateDialog(owner, module, IDD_CONFIRM); }));
  }
  button->SetHost(nullptr);
  button->Release();
}

}  // namespace bench
