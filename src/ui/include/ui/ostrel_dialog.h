// The base of every dialog of the plug-in: a modal run from a template, with
// the window's messages handed to a few overridable operations.
#pragma once
#include <windows.h>

namespace sombrel {

class COstrelDialog {
 public:
  explicit COstrelDialog(int templateId);
  virtual ~COstrelDialog();
  COstrelDialog(const COstrelDialog&) = delete;
  COstrelDialog& operator=(const COstrelDialog&) = delete;

  // Set *handled nonzero to have the result returned to the dialog manager.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, int* handled);
  virtual int OnNotify(DWORD wParam, LPARAM lParam);
  // True when it painted the window itself (BeginPaint to EndPaint); false
  // leaves the paint to the dialog manager.
  virtual bool OnPaint();
  virtual void OnCommand(DWORD wParam);
  // Nonzero lets the dialog close with IDOK.
  virtual int OnOK();
  virtual void OnInitDialog();

  // The EndDialog code (1 OK, 2 Cancel or what a derived class chose), 0 when
  // the template is missing, -1 when the system cannot create the dialog.
  int DoModal(HWND owner, HMODULE module);

  // The dialog's window from WM_INITDIALOG until it is destroyed; null
  // before and after.
  HWND window() const { return window_; }
  HMODULE resourceModule() const { return resourceModule_; }
  int templateId() const { return templateId_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND window_ = nullptr;
  HMODULE resourceModule_ = nullptr;
  // The control this dialog is asking for its colours, while it asks.
  HWND colourAsked_ = nullptr;
};

}  // namespace sombrel
