#include "power/action_failure.h"

#include <cstring>

#include "power/shutdown_action.h"
#include "res/resource.h"
#include "ui/resource_string.h"
#include "ui/text.h"

namespace sombrel {
namespace {

constexpr size_t kMessageSize = 1024;

// The system's sentence for error, without the line end FormatMessage adds;
// the number itself where the system has no text for it.
void SystemErrorText(DWORD error, char* text, size_t size) {
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                        0, text, static_cast<DWORD>(size), nullptr);
  if (length == 0 || length >= size) {
    ::wsprintfA(text, "%lu", static_cast<unsigned long>(error));
    return;
  }
  size_t end = length;
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ')) --end;
  text[end] = '\0';
}

// dest += src, cut to the buffer and always terminated.
void Append(char* dest, size_t size, const char* src) {
  const size_t used = std::strlen(dest);
  if (used + 1 < size) CopyText(dest + used, size - used, src);
}

}  // namespace

void ActionFailureText(HMODULE stringModule, DWORD action, DWORD error, char* text, size_t size) {
  if (!text || size == 0) return;
  text[0] = '\0';
  const ActionRow* row = FindActionRow(action);
  if (!row || !row->failureId) return;
  if (error == ERROR_ACCESS_DISABLED_BY_POLICY) {
    // The system's own text speaks of programs blocked by group policy; the
    // user needs to hear that it is this action, and who decided.
    CResourceString refused;
    CopyText(text, size, refused.LoadText(stringModule, IDS_POLICY_REFUSED));
    return;
  }
  CResourceString prefix;
  CopyText(text, size, prefix.LoadText(stringModule, row->failureId));
  // The blank is added here: a translated text may end with its own
  // punctuation, and string tables keep no trailing blanks reliably.
  Append(text, size, " ");
  char reason[512];
  SystemErrorText(error, reason, sizeof(reason));
  Append(text, size, reason);
}

void ShowActionFailure(HWND owner, HMODULE stringModule, DWORD action, DWORD error) {
  char text[kMessageSize];
  ActionFailureText(stringModule, action, error, text, sizeof(text));
  if (!text[0]) return;
  // Nothing went wrong when a policy says no: it is a notice, not an error.
  const UINT icon = error == ERROR_ACCESS_DISABLED_BY_POLICY ? MB_ICONINFORMATION : MB_ICONERROR;
  ::MessageBoxA(owner, text, "Sombrel", MB_OK | icon);
}

}  // namespace sombrel
