// Tells the user that an action they chose did not happen.
#pragma once
#include <windows.h>

namespace sombrel {

// The message's text: the action's "Could not ...:" (from stringModule, else
// the plug-in's own strings), a blank and the system's text for error.
// Empty for a value that is no action. For ERROR_ACCESS_DISABLED_BY_POLICY
// the text says that the administrator turned the action off.
void ActionFailureText(HMODULE stringModule, DWORD action, DWORD error, char* text, size_t size);

// A message box owned by owner, captioned "Sombrel", with that text; it
// returns when the user has closed it. Nothing for a value that is no action.
void ShowActionFailure(HWND owner, HMODULE stringModule, DWORD action, DWORD error);

}  // namespace sombrel
