/*
 * Plays the host for a button under test: the button-host callbacks append their name and
 * arguments to one list, then answer from plain fields that the test sets. Names and Count read
 * that list back, so a test can check order and number.
 */
#include "support/host_double.h"

#include <algorithm>

namespace testing_support {

std::vector<std::string> HostDouble::Names() const {
  std::vector<std::string> names;
  for (const auto& c : calls) names.push_back(c.name);
  return names;
}

int HostDouble::Count(const std::string& name) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const HostCall& c) { return c.name == name; }));
}

// Answers for IUnknown alone and is not logged. No reference is added, since AddRef and Release
// return constants here.
HRESULT HostDouble::QueryInterface(REFIID iid, void** out) {
  if (IsEqualIID(iid, IID_IUnknown)) {
    *out = this;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT HostDouble::GetButtonMetrics(qel::ButtonMetrics* metrics) {
  calls.push_back({"GetButtonMetrics", {metrics ? metrics->cbSize : 0}});
  if (metrics) metrics->iconSize = iconSize;
  return S_OK;
}

HWND HostDouble::GetParentWindow() {
  calls.push_back({"GetParentWindow", {}});
  return parent;
}

HRESULT HostDouble::NotifyChanged() {
  calls.push_back({"NotifyChanged", {}});
  // The call is already logged when the hook runs, and notifyResult is read afterwards, so the
  // hook can still change the answer.
  if (onNotifyChanged) onNotifyChanged();
  return notifyResult;
}

HRESULT HostDouble::Unused1() {
  calls.push_back({"Unused1", {}});
  return E_NOTIMPL;
}

HRESULT HostDouble::GetDrawOrigin(POINT* origin) {
  calls.push_back({"GetDrawOrigin", {}});
  if (origin) *origin = drawOrigin;
  return S_OK;
}

HRESULT HostDouble::Unused2() {
  calls.push_back({"Unused2", {}});
  return E_NOTIMPL;
}

HRESULT HostDouble::Unused3() {
  calls.push_back({"Unused3", {}});
  return E_NOTIMPL;
}

HRESULT HostDouble::RefreshButton(DWORD what) {
  calls.push_back({"RefreshButton", {what}});
  return S_OK;
}

HRESULT HostDouble::SetButtonHotKey(DWORD button, DWORD hotKey, DWORD reserved) {
  calls.push_back({"SetButtonHotKey", {button, hotKey, reserved}});
  // Clearing with 0 succeeds even while hotKeyResult is E_FAIL.
  return hotKey ? hotKeyResult : S_OK;
}

}  // namespace testing_support
