/*
 * Serves the button's class to COM and writes its registration. GetClassObject hands out a factory
 * for the one class id it knows and starts sockets on the way; CanUnloadNow stops them again once
 * no object lives. RegisterServer walks a table of registry rows, then records the plug-in
 * category, while UnregisterServer deletes the class's key.
 */
#include "com_server.h"

#include <comcat.h>
#include <objbase.h>
#include <olectl.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <new>

#include "class_factory.h"
#include "module_state.h"
#include "qel/qel_button.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

namespace sombrel {
namespace {

// The class identifier as registry text, "{...}" in upper case.
void ClassIdText(char (&text)[260]) {
  text[0] = '\0';
  UniqueCoTaskMem<OLECHAR> wide;
  // On failure the text stays empty; otherwise it is 38 characters and a terminator.
  if (FAILED(::StringFromIID(qel::CLSID_ShutdownButton, wide.put())) || !wide) return;
  if (!::WideCharToMultiByte(CP_ACP, 0, wide.get(), -1, text, sizeof(text), nullptr, nullptr)) text[0] = '\0';
}

// One key to create, with %s standing for the class id, and at most one text value to set in it.
struct RegistrationRow {
  HKEY root;
  const char* pattern;
  const char* valueName;  // nullptr: the default value
  int value;              // which text the row writes
};

// The path is known only at run time, so rows name their text by kind instead of pointing to it.
enum { kNoValue, kDisplayNameValue, kLibraryPathValue, kApartmentValue };

const RegistrationRow kRows[] = {
    {HKEY_CLASSES_ROOT, "CLSID\\%s", nullptr, kDisplayNameValue},
    {HKEY_CLASSES_ROOT, "CLSID\\%s\\InprocServer32", nullptr, kLibraryPathValue},
    {HKEY_CLASSES_ROOT, "CLSID\\%s\\InprocServer32", "ThreadingModel", kApartmentValue},
    {HKEY_LOCAL_MACHINE, SOMBREL_HOST_PLUGINS_KEY "\\%s", nullptr, kDisplayNameValue},
    {HKEY_LOCAL_MACHINE, SOMBREL_HOST_PLUGINS_KEY "\\%s\\Langs", nullptr, kNoValue},
};

bool RecordCategory() {
  // Uninitialise only what this call initialised: on a thread already in
  // another apartment an unbalanced CoUninitialize would undo the caller's.
  const bool initialized = SUCCEEDED(::CoInitialize(nullptr));
  bool recorded = false;
  {
    // Released before the apartment is left.
    Microsoft::WRL::ComPtr<ICatRegister> categories;
    if (SUCCEEDED(::CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(&categories))) &&
        categories) {
      CATID category = qel::CATID_QelPlugins;
      recorded = SUCCEEDED(categories->RegisterClassImplCategories(qel::CLSID_ShutdownButton, 1, &category));
    }
  }
  // S_FALSE, from a thread already initialised in the same mode, counts as success and needs this
  // balancing call too.
  if (initialized) ::CoUninitialize();
  return recorded;
}

}  // namespace

HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, qel::CLSID_ShutdownButton)) return CLASS_E_CLASSNOTAVAILABLE;
  // Comes after the class check, so a request for another class starts nothing.
  EnsureSocketsStarted();
  // Made with its first reference, which the holder takes over. Through the
  // address, not Attach: MinGW's Attach adds a reference of its own.
  Microsoft::WRL::ComPtr<CClassFactory> factory;
  *factory.GetAddressOf() = new (std::nothrow) CClassFactory(clsid);
  if (!factory) return E_OUTOFMEMORY;
  // On success the caller's reference is the one left when the holder lets go; on failure the
  // holder's was the last, and the factory is deleted.
  return factory->QueryInterface(iid, out);
}

HRESULT CanUnloadNow() {
  // Sockets stay up while any object lives, since it may still use them.
  if (LiveObjects() != 0) return S_FALSE;
  StopSocketsIfStarted();
  return S_OK;
}

HRESULT RegisterServer() {
  char clsid[260];
  ClassIdText(clsid);
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(PluginModule(), path, sizeof(path));

  for (const RegistrationRow& row : kRows) {
    char keyName[512];
    ::wsprintfA(keyName, row.pattern, clsid);
    UniqueKey key;
    if (::RegCreateKeyExA(row.root, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS) {
      // One key that cannot be created does not keep the other rows from being written.
      continue;
    }
    const char* text = nullptr;
    switch (row.value) {
      case kDisplayNameValue: text = kDisplayName; break;
      case kLibraryPathValue: text = path; break;
      case kApartmentValue: text = "Apartment"; break;
      default: break;
    }
    // The size includes the terminator: "Apartment" is stored as 10 bytes. The Langs row has no
    // text, so only its key is made.
    if (text) {
      ::RegSetValueExA(key.get(), row.valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(::lstrlenA(text) + 1));
    }
  }
  // The category alone decides the result; skipped rows do not show in it.
  return RecordCategory() ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServer() {
  char clsid[260];
  ClassIdText(clsid);
  char keyName[300];
  ::wsprintfA(keyName, "CLSID\\%s", clsid);
  ::SHDeleteKeyA(HKEY_CLASSES_ROOT, keyName);
  // Succeeds even when the key was already gone.
  return S_OK;
}

}  // namespace sombrel
