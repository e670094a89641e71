#include "hotkey_accessible.h"

#include <cstring>

#include "settings/hotkey_ctl.h"
#include "ui/text.h"

namespace sombrel {

// The control has no text of its own; a dialog names a field by the static
// text before it, as the system's own objects do: without the mnemonic's
// '&' and the closing colon.
bool CHotKeyAccessible::Name(char* text, int size) const {
  text[0] = '\0';
  HWND label = ::GetWindow(window(), GW_HWNDPREV);
  char cls[16] = "";
  if (!label || !::GetClassNameA(label, cls, sizeof(cls)) || lstrcmpiA(cls, "Static") != 0) return false;
  char raw[256] = "";
  ::GetWindowTextA(label, raw, sizeof(raw));
  int used = 0;
  for (const char* p = raw; *p && used + 1 < size; ++p) {
    if (*p == '&' && p[1] != '&') continue;
    if (*p == '&') ++p;  // "&&" is one '&'
    text[used++] = *p;
  }
  while (used > 0 && (text[used - 1] == ':' || text[used - 1] == ' ')) --used;
  text[used] = '\0';
  return used > 0;
}

bool CHotKeyAccessible::Value(char* text, int size) const {
  const CQelHotKeyCtl* control = CQelHotKeyCtl::FromWindow(window());
  if (!control) return false;
  CopyText(text, static_cast<size_t>(size), control->text());
  return true;
}

}  // namespace sombrel
