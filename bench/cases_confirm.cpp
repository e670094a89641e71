// The question before a single action: from the click until the dialog,
// picture and all, is painted and idle; against an empty dialog of the same
// template header (styles, size, caption, font), without its controls.
#include <windows.h>

#include "bench_runner.h"
#include "cases.h"
#include "idle_owner.h"
#include "power/ask_shutdown_dlg.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/plugin_module.h"

namespace bench {

void RunConfirmationCases() {
  const char* name = "confirm/click-to-painted";
  if (!Selected(name)) return;
  IdleOwner owner;
  const std::vector<DWORD> empty = EmptyCopyOfTemplate(IDD_CONFIRM);
  auto open = [&] {
    owner.Arm();
    const long long start = Ticks();
    // Ended at idle as No: nothing is carried out.
    sombrel::RunConfirmation(owner.window(), sombrel::PluginModule(), sombrel::kTurnOff | sombrel::kAskConfirmation);
    return owner.idleAt() ? owner.idleAt() - start : 0;
  };
  if (empty.empty() || open() <= 0) {
    Fail(name, "the question did not open and go idle");
    return;
  }
  Compare({name, "empty dialog, the question's template header", 1.5, 0, true}, SelfTimed(open),
          SelfTimed([&] { return OpenEmptyDialog(owner, empty, SIZE{0, 0}); }));
}

}  // namespace bench
