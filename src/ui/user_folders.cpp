#include "ui/user_folders.h"

#include <shlobj.h>

namespace sombrel {
namespace {

INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
char g_appData[MAX_PATH];

BOOL CALLBACK AskShell(PINIT_ONCE, PVOID, PVOID*) {
  // A failure leaves the once undone, so that a later call asks again.
  return SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, g_appData)) &&
                 g_appData[0]
             ? TRUE
             : FALSE;
}

}  // namespace

bool UserAppDataFolder(char (&folder)[MAX_PATH]) {
  folder[0] = '\0';
  if (!::InitOnceExecuteOnce(&g_once, AskShell, nullptr, nullptr)) return false;
  lstrcpynA(folder, g_appData, MAX_PATH);
  return true;
}

}  // namespace sombrel
