#pragma once
#include <windows.h>

#include "ui/ostrel_dialog.h"

namespace sombrel {

// The about box: the plug-in's picture, name and version.
class CAboutDlg : public COstrelDialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

  // "v" and the file version without its trailing zero parts: 2.6.0.0 gives
  // "v2.6", 1.0.0.5 "v1.0.0.5"; all zero gives "v0.0.0.0".
  static void FormatVersion(DWORD versionMS, DWORD versionLS, char* text, int size);

  void PaintContent(HDC dc) const;

 protected:
  void OnInitDialog() override;
  bool OnPaint() override;
};

}  // namespace sombrel
