// qelbar: a demo launch bar that loads the Sombrel plug-in the way the real
// bar does and gives it one button slot.
//
//   qelbar.exe [--icon-size N] [--com] [--dpi-aware] [--settings FILE] [--language xx]
//              [--screens DIR [--click NAME [--hover ID]] [--settings-shot NAME [--settings-skin SKIN]] [--about-shot NAME] [--later-shots]]
//
// Without --com the plug-in is loaded from the bar's own folder through its
// DllGetClassObject; with --com it is created by class id, which needs
// "regsvr32 sombrel.dll" first. --language hands the button the language
// module sombrel_<language>.dll from the plug-in's folder, as the real bar
// does with the language the user chose; en is the plug-in's own texts.
// --dpi-aware makes the bar's process system-DPI-aware before it makes a
// window, as a host that declares itself so in its manifest would be: the
// plug-in, living in that process, then draws at the screen's DPI.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bar_window.h"
#include "host_callbacks.h"
#include "screen_robot.h"
#include "qel/qel_button.h"

namespace {

std::string ExeFolder() {
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, path, sizeof(path));
  ::PathRemoveFileSpecA(path);
  return path;
}

std::string DefaultSettingsPath() {
  char folder[MAX_PATH] = "";
  if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder))) return "qelbar.dat";
  std::string dir = std::string(folder) + "\\Sombrel";
  ::CreateDirectoryA(dir.c_str(), nullptr);
  return dir + "\\qelbar.dat";
}

bool ParseOptions(int argc, char** argv, BarOptions* o, ShotOptions* shots) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string value;
    if (a == "--com") {
      o->useCom = true;
    } else if (a == "--dpi-aware") {
      o->dpiAware = true;
    } else if (a == "--icon-size" && next(&value)) {
      o->iconSize = std::atoi(value.c_str());
      if (o->iconSize < 8 || o->iconSize > 256) return false;
    } else if (a == "--settings" && next(&value)) {
      o->settingsPath = value;
    } else if (a == "--screens" && next(&value)) {
      shots->screensDir = value;
    } else if (a == "--click" && next(&value)) {
      shots->clickShot = value;
    } else if (a == "--hover" && next(&value)) {
      shots->hoverControl = std::atoi(value.c_str());
    } else if (a == "--settings-shot" && next(&value)) {
      shots->settingsShot = value;
    } else if (a == "--settings-skin" && next(&value)) {
      shots->settingsSkin = value;
    } else if (a == "--later-shots") {
      shots->laterShots = true;
    } else if (a == "--about-shot" && next(&value)) {
      shots->aboutShot = value;
    } else if (a == "--language" && next(&value)) {
      // Two small letters, the language's ISO 639-1 name: whatever module
      // the build made (sombrel_<language>.dll), nothing that names a path.
      if (value.size() != 2 || value[0] < 'a' || value[0] > 'z' || value[1] < 'a' || value[1] > 'z') return false;
      o->language = value;
    } else {
      return false;
    }
  }
  return true;
}

// Looked up at run time: Windows 10 1703 has the awareness contexts, Vista
// the plain call, and a system that has neither knows no DPI but 96. A
// process that is aware already (Wine's are) refuses the first; the second
// then answers that it is.
void BecomeSystemDpiAware() {
  HMODULE user = ::GetModuleHandleA("user32.dll");
  if (!user) return;
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  using SetAwareFn = BOOL(WINAPI*)();
  auto setContext =
      reinterpret_cast<SetContextFn>(reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_SYSTEM_AWARE
  if (setContext && setContext(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)))) return;
  auto setAware = reinterpret_cast<SetAwareFn>(reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDPIAware")));
  if (setAware) setAware();
}

qel::IQelButton* CreateButton(bool useCom, HMODULE* library) {
  qel::IQelButton* button = nullptr;
  if (useCom) {
    ::CoCreateInstance(qel::CLSID_ShutdownButton, nullptr, CLSCTX_INPROC_SERVER, qel::IID_IQelButton,
                       reinterpret_cast<void**>(&button));
    return button;
  }
  std::string path = ExeFolder() + "\\sombrel.dll";
  *library = ::LoadLibraryA(path.c_str());
  if (!*library) return nullptr;
  using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(::GetProcAddress(*library, "DllGetClassObject"));
  IClassFactory* factory = nullptr;
  if (getClassObject &&
      SUCCEEDED(getClassObject(qel::CLSID_ShutdownButton, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    factory->CreateInstance(nullptr, qel::IID_IQelButton, reinterpret_cast<void**>(&button));
    factory->Release();
  }
  return button;
}

// The language module beside the plug-in, or null for English. It holds only
// resources, so loading it runs nothing; the button checks its version.
HMODULE LoadLanguageModule(const std::string& language) {
  if (language.empty() || language == "en") return nullptr;
  char path[MAX_PATH] = "";
  HMODULE plugin = ::GetModuleHandleA("sombrel.dll");
  if (!plugin || !::GetModuleFileNameA(plugin, path, sizeof(path))) return nullptr;
  ::PathRemoveFileSpecA(path);
  std::string module = std::string(path) + "\\sombrel_" + language + ".dll";
  HMODULE loaded = ::LoadLibraryA(module.c_str());
  if (!loaded) std::fprintf(stderr, "qelbar: there is no language module %s\n", module.c_str());
  return loaded;
}

}  // namespace

int main(int argc, char** argv) {
  BarOptions options;
  ShotOptions shots;
  if (!ParseOptions(argc, argv, &options, &shots)) {
    std::fprintf(stderr,
                 "usage: qelbar [--icon-size N] [--com] [--dpi-aware] [--settings FILE] [--language xx]\n"
                 "              [--screens DIR [--click NAME [--hover ID]] [--settings-shot NAME [--settings-skin SKIN]] [--about-shot NAME] [--later-shots]]\n");
    return 2;
  }
  if (options.dpiAware) BecomeSystemDpiAware();
  if (options.settingsPath.empty()) options.settingsPath = DefaultSettingsPath();

  ::CoInitialize(nullptr);
  HMODULE library = nullptr;
  qel::IQelButton* button = CreateButton(options.useCom, &library);
  if (!button) {
    std::fprintf(stderr, "qelbar: could not create the Sombrel button%s\n",
                 options.useCom ? " (is sombrel.dll registered?)" : "");
    ::CoUninitialize();
    return 1;
  }

  HMODULE language = LoadLanguageModule(options.language);

  BarWindow bar(options);
  HostCallbacks host(&bar, static_cast<DWORD>(options.iconSize), options.settingsPath);
  int code = 1;
  if (bar.Create(button)) {
    host.SetButton(button);
    button->SetHost(&host);
    button->SetTitle("Sombrel");
    if (language) button->SetResourceModule(0, language);
    host.LoadInto(button);
    bar.Repaint();
    // Headless, the robot takes the pictures and then closes the bar.
    ScreenRobot robot(bar, shots);
    if (!shots.wanted() || robot.Start()) {
      MSG msg;
      while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      code = 0;
    }
  }
  host.SetButton(nullptr);
  button->Release();
  if (language) ::FreeLibrary(language);
  if (library) {
    using CanUnloadFn = HRESULT(STDAPICALLTYPE*)();
    auto canUnload = reinterpret_cast<CanUnloadFn>(::GetProcAddress(library, "DllCanUnloadNow"));
    if (!canUnload || canUnload() == S_OK) ::FreeLibrary(library);
  }
  ::CoUninitialize();
  return code;
}
