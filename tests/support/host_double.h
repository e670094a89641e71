// A host for tests: implements the launch bar's callback interface and
// records every call with its arguments.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "qel/qel_button.h"

namespace testing_support {

struct HostCall {
  std::string name;
  std::vector<DWORD> args;
  bool operator==(const HostCall& o) const { return name == o.name && args == o.args; }
};

class HostDouble : public qel::IQelButtonHost {
 public:
  // What the host answers.
  DWORD iconSize = 32;
  HWND parent = nullptr;
  POINT drawOrigin = {0, 0};
  HRESULT notifyResult = S_OK;
  // What binding a hot key other than 0 answers (a host whose combination
  // another program holds says E_FAIL).
  HRESULT hotKeyResult = S_OK;
  // Runs inside NotifyChanged, to see what the button holds at that moment.
  std::function<void()> onNotifyChanged;

  std::vector<HostCall> calls;
  // Names of the calls in order, for compact assertions.
  std::vector<std::string> Names() const;
  int Count(const std::string& name) const;
  void Clear() { calls.clear(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetButtonMetrics(qel::ButtonMetrics* metrics) override;
  HWND STDMETHODCALLTYPE GetParentWindow() override;
  HRESULT STDMETHODCALLTYPE NotifyChanged() override;
  HRESULT STDMETHODCALLTYPE Unused1() override;
  HRESULT STDMETHODCALLTYPE GetDrawOrigin(POINT* origin) override;
  HRESULT STDMETHODCALLTYPE Unused2() override;
  HRESULT STDMETHODCALLTYPE Unused3() override;
  HRESULT STDMETHODCALLTYPE RefreshButton(DWORD what) override;
  HRESULT STDMETHODCALLTYPE SetButtonHotKey(DWORD button, DWORD hotKey, DWORD reserved) override;
};

}  // namespace testing_support
