// A control that hands WM_CTLCOLORSTATIC back to its parent must not start
// an endless exchange with the dialog base (a stack overflow on Windows).
#include <windows.h>
#include <gtest/gtest.h>

#include "support/dialog_driver.h"
#include "ui/ostrel_dialog.h"
#include "ui/plugin_module.h"

using testing_support::DialogDriver;
using testing_support::FindThreadDialog;

namespace {
int g_asked = 0;
WNDPROC g_comboProc = nullptr;

LRESULT CALLBACK CountingCombo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) ++g_asked;
  return ::CallWindowProcA(g_comboProc, window, message, wParam, lParam);
}
}  // namespace

TEST(DialogColours, ADisabledComboBoxIsAskedOnce) {
  sombrel::COstrelDialog dialog(2004);
  int askedPerPaint = -1;
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    HWND combo = ::GetDlgItem(d, 100);
    g_comboProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingCombo)));
    g_asked = 0;
    // The dialog asks the combo box, which asks the dialog again.
    HDC dc = ::GetDC(combo);
    ::SendMessageA(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(combo));
    ::ReleaseDC(combo, dc);
    askedPerPaint = g_asked;
    ::EndDialog(d, 1);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr, sombrel::PluginModule()), 1);
  EXPECT_GE(askedPerPaint, 1);
  EXPECT_LE(askedPerPaint, 2);
}
