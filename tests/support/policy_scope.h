// Policy values written for one test. While a scope lives the plug-in reads
// policies from a key of this process's own under HKLM and HKCU instead of
// the real one, so tests running beside it in the same Wine prefix never see
// its values; the key goes with the scope, on every way out of the test.
// For white-box tests only (they link the layer that reads policies).
#pragma once
#include <windows.h>

#include <string>

#include "power/action_policy.h"

namespace testing_support {

class PolicyScope {
 public:
  PolicyScope() : key_("Software\\Policies\\Sombrel Tests\\" + std::to_string(::GetCurrentProcessId())) {
    Clear();
    sombrel::SetPolicyKey(key_.c_str());
  }
  ~PolicyScope() {
    Clear();
    // The shared parent goes when no other test process holds a key there.
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Policies\\Sombrel Tests");
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Policies\\Sombrel Tests");
    sombrel::SetPolicyKey(nullptr);
  }
  PolicyScope(const PolicyScope&) = delete;
  PolicyScope& operator=(const PolicyScope&) = delete;

  // A value of any type under root's policy key; true when it was written.
  bool Set(HKEY root, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(root, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    const bool written = ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return written;
  }
  bool SetDword(HKEY root, const char* name, DWORD value) { return Set(root, name, REG_DWORD, &value, sizeof(value)); }
  // Both hives without any value: as on a machine without policies.
  void Clear() {
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, key_.c_str());
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, key_.c_str());
    ::RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
  }
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

}  // namespace testing_support
