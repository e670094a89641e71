#include "ui/ostrel_dialog.h"

#include <initializer_list>

#include "ui/plugin_module.h"

namespace sombrel {
namespace {

// A null module would make FindResourceA search the host's executable, whose
// templates are not ours.
HRSRC FindTemplate(HMODULE module, const char* name, HMODULE* foundIn) {
  for (HMODULE candidate : {module, PluginModule()}) {
    if (!candidate) continue;
    if (HRSRC found = ::FindResourceA(candidate, name, RT_DIALOG)) {
      *foundIn = candidate;
      return found;
    }
  }
  return nullptr;
}

}  // namespace

COstrelDialog::COstrelDialog(int templateId) : templateId_(templateId) {}

COstrelDialog::~COstrelDialog() = default;

LRESULT COstrelDialog::OnMessage(UINT, WPARAM, LPARAM, int* handled) {
  *handled = 0;
  return 0;
}

int COstrelDialog::OnNotify(DWORD, LPARAM) { return 0; }

bool COstrelDialog::OnPaint() { return false; }

void COstrelDialog::OnCommand(DWORD) {}

int COstrelDialog::OnOK() { return 1; }

void COstrelDialog::OnInitDialog() {}

int COstrelDialog::DoModal(HWND owner, HMODULE module) {
  resourceModule_ = module;
  // USER's own formatter: the C runtime's would bring its whole printf
  // engine into the library for this one number.
  char name[16];
  ::wsprintfA(name, "#%d", templateId_);

  HMODULE source = nullptr;
  HRSRC resource = FindTemplate(module, name, &source);
  if (!resource) return 0;
  HGLOBAL loaded = ::LoadResource(source, resource);
  if (!loaded) return 0;
  // Resources stay mapped with their module; there is nothing to free.
  auto dialogTemplate = static_cast<LPCDLGTEMPLATEA>(::LockResource(loaded));
  if (!dialogTemplate) return 0;
  // The given module is the instance even for a template of the plug-in's own:
  // custom control classes are registered against it.
  const INT_PTR result = ::DialogBoxIndirectParamA(module, dialogTemplate, owner, &COstrelDialog::DialogProc,
                                                   reinterpret_cast<LPARAM>(this));
  return static_cast<int>(result);
}

INT_PTR CALLBACK COstrelDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<COstrelDialog*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<COstrelDialog*>(lParam);
    // Full pointer width: SetWindowLongA would cut a 64-bit address in half.
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (!self) return TRUE;
    self->window_ = window;
    self->OnInitDialog();
    // TRUE: the dialog manager gives the default control the focus.
    return TRUE;
  }
  // Messages sent while the dialog is created (WM_SETFONT, WM_NCCREATE...)
  // come before the object is known.
  if (!self) return FALSE;

  switch (message) {
    case WM_PAINT:
      // A dialog that painted itself has nothing left to paint: handing
      // the message on would have the dialog manager begin and end a second,
      // empty paint. One without a picture leaves it to the dialog manager,
      // which validates it, so that WM_PAINT does not come forever.
      return self->OnPaint() ? TRUE : FALSE;
    case WM_NOTIFY:
      return static_cast<INT_PTR>(static_cast<UINT>(self->OnNotify(static_cast<DWORD>(wParam), lParam)));
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (self->OnOK()) ::EndDialog(window, IDOK);
          break;
        case IDCANCEL:
          // Escape and the close box arrive here too: leaving must never be refused.
          ::EndDialog(window, IDCANCEL);
          break;
        default:
          self->OnCommand(static_cast<DWORD>(wParam));
          break;
      }
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      // Custom static-like controls choose their own colours. A control that
      // hands the question back to its parent (a disabled combo box does)
      // would bounce it forever: the second time round, the default answers.
      // Each dialog keeps its own question: another dialog asking meanwhile
      // (one the control's answer sends to) is not this one's echo.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (self->colourAsked_ == control) return FALSE;
      const HWND outer = self->colourAsked_;
      self->colourAsked_ = control;
      const LRESULT brush = ::SendMessageA(control, WM_CTLCOLORSTATIC, wParam, lParam);
      self->colourAsked_ = outer;
      return static_cast<INT_PTR>(brush);
    }
    default: {
      int handled = 0;
      LRESULT result = self->OnMessage(message, wParam, lParam, &handled);
      if (message == WM_NCDESTROY) {
        // The window's last message: the object lets go of a handle that may
        // come back as another window's.
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
      }
      return handled ? static_cast<INT_PTR>(result) : FALSE;
    }
  }
}

}  // namespace sombrel
