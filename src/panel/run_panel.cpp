#include "panel/run_panel.h"

#include "panel/sel_shutdown_dlg.h"

namespace sombrel {

bool RunPanel(HWND owner, HMODULE resourceModule, DWORD actions, const char* skinPath, DWORD* chosen,
              DWORD available) {
  CSelShutdownDlg panel;
  panel.SetAvailableActions(available);
  // Without a resource module the plug-in's own strings stay.
  if (resourceModule) panel.SetStringModule(resourceModule);
  panel.SetActions(actions);
  panel.skin().Load(skinPath && skinPath[0] ? skinPath : nullptr);
  if (panel.DoModal(owner, resourceModule) != IDOK) return false;
  // Taken whatever it holds: Enter on the Cancel button gives Cancel itself.
  if (chosen) *chosen = panel.actions();
  return true;
}

}  // namespace sombrel
