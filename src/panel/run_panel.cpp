#include "panel/run_panel.h"

#include "sel_shutdown_dlg.h"
#include "ui/dpi.h"
#include "ui/module_version.h"
#include "ui/plugin_module.h"

namespace sombrel {

bool RunPanel(HWND owner, HMODULE resourceModule, DWORD actions, const char* skinPath, ActionChoice* chosen,
              DWORD available, DWORD permitted, ULONGLONG* later) {
  CSelShutdownDlg panel;
  panel.SetAvailableActions(available);
  panel.SetPermittedActions(permitted);
  // Without a resource module the plug-in's own strings stay.
  if (resourceModule) panel.SetStringModule(resourceModule);
  panel.SetActions(actions);
  // At the owner's DPI, which the panel shares unless the host is aware of
  // each monitor's and the panel opens on another; it then loads again.
  // A file skin's pictures decode while the panel's window is made.
  // A file skin's pictures in the words and letters of the texts' language.
  char language[3];
  ModuleLanguageName(resourceModule ? resourceModule : PluginModule(), language);
  panel.skin().StartLoading(skinPath && skinPath[0] ? skinPath : nullptr, WindowDpi(owner), language);
  if (later) *later = 0;
  if (panel.DoModal(owner, resourceModule) != IDOK) return false;
  if (later) *later = panel.laterDeadline();
  // Taken whatever it holds: Enter on the Cancel button gives Cancel itself.
  if (chosen) *chosen = ActionChoice{panel.actions(), panel.shiftHeld()};
  return true;
}

}  // namespace sombrel
