// The bar's side of the plug-in ABI: what a button may ask of its host.
#pragma once
#include <windows.h>

#include <string>

#include "qel/qel_button.h"

class BarWindow;

// Lives as long as its owner's scope, not by reference count, so it must outlive the button's use
// of it. The bar and button pointers are borrowed and never released here.
class HostCallbacks : public qel::IQelButtonHost {
 public:
  HostCallbacks(BarWindow* bar, DWORD iconSize, std::string settingsPath);

  // The button's saved settings, kept in a file of the bar's.
  void LoadInto(qel::IQelButton* button);
  void SaveFrom(qel::IQelButton* button);
  // Null stops NotifyChanged from saving; main passes it before releasing the button.
  void SetButton(qel::IQelButton* button) { button_ = button; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // Constant counts: no Release deletes the object.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetButtonMetrics(qel::ButtonMetrics* metrics) override;
  HWND STDMETHODCALLTYPE GetParentWindow() override;
  HRESULT STDMETHODCALLTYPE NotifyChanged() override;
  // The unused methods hold their places in the vtable, so that later ones keep their slots.
  HRESULT STDMETHODCALLTYPE Unused1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDrawOrigin(POINT* origin) override;
  HRESULT STDMETHODCALLTYPE Unused2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RefreshButton(DWORD what) override;
  HRESULT STDMETHODCALLTYPE SetButtonHotKey(DWORD button, DWORD hotKey, DWORD reserved) override;

 private:
  BarWindow* bar_;
  DWORD iconSize_;
  std::string settingsPath_;
  qel::IQelButton* button_ = nullptr;
  // True only while a RegisterHotKey binding is held.
  bool hotKeyBound_ = false;
};
