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

namespace {
// A control whose answer first asks another dialog about it, as a control
// that lets some other window choose its colours would.
struct Relay {
  HWND to = nullptr;
  WNDPROC original = nullptr;
  bool relaying = false;
  LRESULT relayed = -1;
};
Relay g_relay;

LRESULT CALLBACK RelayingControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    if (!g_relay.relaying && g_relay.to) {
      g_relay.relaying = true;
      g_relay.relayed = ::SendMessageA(g_relay.to, WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(window));
      g_relay.relaying = false;
    }
    return reinterpret_cast<LRESULT>(::GetStockObject(DKGRAY_BRUSH));
  }
  return ::CallWindowProcA(g_relay.original, window, message, wParam, lParam);
}
}  // namespace

// While one dialog asks a control, another dialog asked about the same
// control is not in the middle of anything: it asks the control too, and
// answers with the control's own colours rather than the default.
TEST(DialogColours, TwoDialogsDoNotShareTheQuestionUnderWay) {
  sombrel::COstrelDialog first(2004), second(2004);
  const LRESULT own = reinterpret_cast<LRESULT>(::GetStockObject(DKGRAY_BRUSH));
  LRESULT secondAnswer = 0;
  int secondResult = 0;
  g_relay = Relay{};
  DialogDriver firstDriver([&](int) {
    HWND outer = FindThreadDialog();
    if (!outer) return false;
    // Armed here, the second driver takes the thread's ticks until the
    // second dialog is over; this step then ends the first one itself.
    DialogDriver secondDriver([&](int) {
      HWND inner = second.window();
      if (!inner || !::IsWindowVisible(inner)) return false;
      HWND control = ::GetDlgItem(inner, 100);
      g_relay.to = outer;
      g_relay.original = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayingControl)));
      HDC dc = ::GetDC(control);
      secondAnswer =
          ::SendMessageA(inner, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
      ::ReleaseDC(control, dc);
      ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_relay.original));
      ::EndDialog(inner, 1);
      return true;
    });
    secondResult = second.DoModal(outer, sombrel::PluginModule());
    ::EndDialog(outer, 1);
    return true;
  });
  EXPECT_EQ(first.DoModal(nullptr, sombrel::PluginModule()), 1);
  ASSERT_EQ(secondResult, 1);
  EXPECT_EQ(secondAnswer, own);
  EXPECT_EQ(g_relay.relayed, own) << "the first dialog, asked while the second asks, asks the control itself";
}
