#include "about_dlg.h"

#include "imaging/dpi_art.h"
#include "imaging/image.h"
#include "res/resource.h"
#include "ui/control_rect.h"
#include "ui/dpi.h"
#include "ui/handle.h"
#include "ui/module_version.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

namespace sombrel {

CAboutDlg::CAboutDlg() : COstrelDialog(IDD_ABOUT) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::FormatVersion(DWORD versionMS, DWORD versionLS, char* text, int size) {
  const unsigned parts[4] = {HIWORD(versionMS), LOWORD(versionMS), HIWORD(versionLS), LOWORD(versionLS)};
  int last = 3;
  while (last > 0 && parts[last] == 0) --last;
  if (last == 0 && parts[0] == 0) last = 3;  // all zero: all four are shown
  char version[48] = "v";
  for (int i = 0; i <= last; ++i) {
    char part[8];
    ::wsprintfA(part, i == 0 ? "%u" : ".%u", parts[i]);
    lstrcatA(version, part);
  }
  CopyText(text, static_cast<size_t>(size > 0 ? size : 0), version);
}

void CAboutDlg::OnInitDialog() {
  // The version of the plug-in file itself, even when the template comes
  // from a language module.
  DWORD ms = 0, ls = 0;
  ModuleFileVersion(PluginModule(), &ms, &ls);
  char text[48];
  FormatVersion(ms, ls, text, sizeof(text));
  ::SetDlgItemTextA(window(), IDC_ABOUT_VERSION, text);
}

bool CAboutDlg::OnPaint() {
  PaintScope paint(window());
  if (!paint.dc()) return false;
  PaintContent(paint.dc());
  return true;
}

void CAboutDlg::PaintContent(HDC dc) const {
  RECT rect{};
  if (!ControlClientRect(window(), IDC_ABOUT_PICTURE, &rect)) return;
  // The template grew with its font at this DPI, the picture with it.
  CImage picture;
  if (LoadArt(PluginModule(), {IDP_ABOUT, IDP_ABOUT_150, IDP_ABOUT_200}, WindowDpi(window()), &picture))
    picture.DrawAlpha(dc, rect.left, rect.top, -1, -1, nullptr, false);
}

}  // namespace sombrel
