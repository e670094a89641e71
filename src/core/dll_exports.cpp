// The library's entry point and its four exports.
#include <windows.h>
#include <commctrl.h>

#include "com_server.h"
#include "imaging/dpi_art.h"
#include "panel/picture_cache.h"
#include "power/ask_shutdown_dlg.h"
#include "settings/kept_preview.h"
#include "ui/plugin_module.h"
#include "ui/window_class.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      sombrel::SetPluginModule(instance);
      ::InitCommonControls();
      break;
    case DLL_PROCESS_DETACH:
      // On FreeLibrary the process goes on and may load us again: the
      // classes and the kept pictures and previews go now; at process exit
      // (reserved non-null) they go with the process.
      if (!reserved) {
        sombrel::UnregisterWindowClasses();
        sombrel::SkinPictureCache().Clear();
        sombrel::ForgetKeptArt();
        sombrel::ForgetKeptQuestionPicture();
        sombrel::ForgetKeptPreviews();
      }
      break;
    default:
      break;
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return sombrel::GetClassObject(clsid, iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return sombrel::CanUnloadNow(); }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return sombrel::RegisterServer(); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return sombrel::UnregisterServer(); }
