#pragma once
#include <windows.h>

namespace sombrel {

// The bodies of the four exports; the exports themselves only forward, so
// white-box tests can call these.
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
HRESULT CanUnloadNow();
HRESULT RegisterServer();
HRESULT UnregisterServer();

}  // namespace sombrel
