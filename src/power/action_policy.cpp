#include "power/action_policy.h"

#include "ui/handle.h"
#include "ui/text.h"

namespace sombrel {
namespace {

// The hot-key value's modifier byte: Shift, Ctrl, Alt, extended, Windows.
constexpr DWORD kHotKeyModifiers = 0x01 | 0x02 | 0x04 | 0x08 | 0x20;

char g_policyKey[MAX_PATH] = "";

// A REG_DWORD value of exactly four bytes, else nothing: a string "1", a
// QWORD or a big-endian DWORD is not what the templates write and is not
// guessed at.
bool ReadDword(HKEY key, const char* name, DWORD* value) {
  if (!key) return false;
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD size = sizeof(data);
  if (::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS) {
    return false;
  }
  if (type != REG_DWORD || size != sizeof(data)) return false;
  *value = data;
  return true;
}

bool ValidAllowed(DWORD value) { return (value & ~kActionFlags) == 0; }
bool ValidConfirm(DWORD value) { return value <= 1; }
// A modifier without a key binds nothing the user could press.
bool ValidHotKey(DWORD value) {
  if (value > 0xFFFF) return false;
  if ((value >> 8) & ~kHotKeyModifiers) return false;
  return value == 0 || (value & 0xFF) != 0;
}

// The machine's value when it is a sound one, else the user's.
bool ReadPolicyValue(HKEY lm, HKEY cu, const char* name, bool (*valid)(DWORD), DWORD* value) {
  DWORD read = 0;
  if (ReadDword(lm, name, &read) && valid(read)) {
    *value = read;
    return true;
  }
  if (ReadDword(cu, name, &read) && valid(read)) {
    *value = read;
    return true;
  }
  return false;
}

}  // namespace

const char* PolicyKey() { return g_policyKey[0] ? g_policyKey : kPolicyKey; }

void SetPolicyKey(const char* subkey) { CopyText(g_policyKey, subkey ? subkey : ""); }

ActionPolicy ActionPolicyFrom(HKEY lm, HKEY cu) {
  ActionPolicy policy;
  DWORD value = 0;
  if (ReadPolicyValue(lm, cu, kPolicyAllowedActions, &ValidAllowed, &value)) policy.allowed = value;
  if (ReadPolicyValue(lm, cu, kPolicyAlwaysConfirm, &ValidConfirm, &value)) policy.alwaysConfirm = value == 1;
  if (ReadPolicyValue(lm, cu, kPolicyHotKey, &ValidHotKey, &value)) {
    policy.fixesHotKey = true;
    policy.hotKey = static_cast<WORD>(value);
  }
  return policy;
}

ActionPolicy ReadActionPolicy() {
  UniqueKey lm;
  UniqueKey cu;
  // Policies are read, never written: KEY_READ is all a standard user has
  // on them, and all that is needed.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, PolicyKey(), 0, KEY_QUERY_VALUE, lm.put()) != ERROR_SUCCESS) lm.reset();
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, PolicyKey(), 0, KEY_QUERY_VALUE, cu.put()) != ERROR_SUCCESS) cu.reset();
  return ActionPolicyFrom(lm.get(), cu.get());
}

}  // namespace sombrel
