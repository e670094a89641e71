#include "later_menu.h"

#include <commctrl.h>

#include "power/later_clock.h"
#include "power/shutdown_action.h"
#include "ui/ostrel_dialog.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"

namespace sombrel {
namespace {

// The dialog of "At a time...": a time picker, OK and Cancel.
class CLaterAtDlg : public COstrelDialog {
 public:
  CLaterAtDlg(HMODULE strings, DWORD action) : COstrelDialog(IDD_LATER_AT), strings_(strings), action_(action) {}

  // After OK: the time of day chosen.
  const SYSTEMTIME& chosen() const { return chosen_; }

 protected:
  void OnInitDialog() override {
    const ActionRow* row = FindActionRow(action_);
    CResourceString label;
    if (row && row->labelId) ::SetWindowTextA(window(), label.LoadText(strings_, row->labelId));
    // An hour from now, on the minute: a sensible start that a few clicks
    // of the arrows change.
    const FILETIME start = FileTimeOf(CurrentLaterClock().wallTime() + 60 * kMillisecondsPerMinute);
    SYSTEMTIME universal{}, local{};
    if (::FileTimeToSystemTime(&start, &universal) && ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
      local.wSecond = 0;
      local.wMilliseconds = 0;
      ::SendDlgItemMessageA(window(), IDC_LATER_AT_TIME, DTM_SETSYSTEMTIME, GDT_VALID,
                            reinterpret_cast<LPARAM>(&local));
    }
  }

  int OnOK() override {
    SYSTEMTIME time{};
    if (::SendDlgItemMessageA(window(), IDC_LATER_AT_TIME, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) !=
        GDT_VALID)
      return 0;
    chosen_ = time;
    return 1;
  }

 private:
  HMODULE strings_;
  DWORD action_;
  SYSTEMTIME chosen_{};
};

}  // namespace

UINT RunLaterMenu(HWND owner, HMODULE strings, POINT at, bool fromKeyboard) {
  HMENU menu = ::CreatePopupMenu();
  if (!menu) return 0;
  CResourceString text;
  for (const LaterItem& item : kLaterItems) {
    // Now, then the delays, then the time of day, each group on its own.
    if (item.command == IDM_LATER_5_MINUTES || item.command == IDM_LATER_AT_TIME)
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, item.command, text.LoadText(strings, item.textId));
  }
  // What a click on the button does.
  ::SetMenuDefaultItem(menu, IDM_LATER_NOW, FALSE);
  // A menu opened by a key has its first item selected, as the shell's do:
  // the key press is seen by the menu's own loop.
  if (fromKeyboard) ::PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 0);
  const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN |
                     (::GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : 0);
  const UINT command = static_cast<UINT>(::TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr));
  ::DestroyMenu(menu);
  return command;
}

ULONGLONG MinutesOf(UINT command) {
  for (const LaterItem& item : kLaterItems) {
    if (item.command == command) return item.minutes;
  }
  return 0;
}

bool AskTimeOfDay(HWND owner, HMODULE module, DWORD action, ULONGLONG* deadline) {
  // The time picker is not among the controls every system starts with.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_DATE_CLASSES};
  ::InitCommonControlsEx(&controls);
  HMODULE strings = module ? module : PluginModule();
  CLaterAtDlg dialog(strings, action);
  int result = dialog.DoModal(owner, strings);
  // A language module without the dialog: the plug-in's own, in English.
  if (result == 0 && strings != PluginModule()) result = dialog.DoModal(owner, PluginModule());
  if (result != IDOK) return false;
  const SYSTEMTIME& time = dialog.chosen();
  const ULONGLONG at = NextTimeOfDay(CurrentLaterClock().wallTime(), time.wHour, time.wMinute, time.wSecond);
  if (!at) return false;
  if (deadline) *deadline = at;
  return true;
}

}  // namespace sombrel
