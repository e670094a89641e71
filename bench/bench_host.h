// What the launch bar gives a button, as the benchmark plays it: a host whose
// parent window is the benchmark's idle owner, and a button made and loaded
// as the bar makes it (its saved settings read from a stream), clicked
// through IQelButton as the bar clicks it.
#pragma once
#include <windows.h>

#include "qel/qel_button.h"

namespace bench {

class BenchHost : public qel::IQelButtonHost {
 public:
  explicit BenchHost(HWND parent) : parent_(parent) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetButtonMetrics(qel::ButtonMetrics* metrics) override;
  HWND STDMETHODCALLTYPE GetParentWindow() override { return parent_; }
  HRESULT STDMETHODCALLTYPE NotifyChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Unused1() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDrawOrigin(POINT* origin) override;
  HRESULT STDMETHODCALLTYPE Unused2() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Unused3() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RefreshButton(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetButtonHotKey(DWORD, DWORD, DWORD) override { return S_OK; }

 private:
  HWND parent_;
};

// A button's saved settings as the bar hands them back: these actions, no
// icon file, this skin (null: the built-in one), no hot key.
IStream* SettingsStream(DWORD actions, const char* skinPath);

// Hands `button` its host and settings as the bar does after making it.
bool SetUpButton(qel::IQelButton* button, qel::IQelButtonHost* host, DWORD actions, const char* skinPath);

}  // namespace bench
