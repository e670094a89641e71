// End to end, without ending anything: the demo bar runs the real plug-in,
// a click carries out the one offered action, and the real ExitWindowsEx
// reaches Wine. A window of ours is asked whether the session may end,
// records it and says no, which vetoes the end.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "sombrel/identity.h"
#include "support/input.h"
#include "support/memory_stream.h"
#include "support/owners.h"
#include "support/process.h"

using testing_support::BesideExe;
using testing_support::ChildProcess;
using testing_support::PumpUntil;
using testing_support::TempFile;
using testing_support::UniqueWindow;

namespace {

constexpr DWORD kStartWithin = 20000;

struct Veto {
  int queries = 0;
  bool ended = false;  // WM_ENDSESSION arrived: the vetoed end is over
};
Veto g_veto;

LRESULT CALLBACK VetoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) {
    ++g_veto.queries;
    return FALSE;
  }
  if (message == WM_ENDSESSION) {
    g_veto.ended = true;
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

UniqueWindow CreateVetoWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = VetoProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "SombrelTestVeto";
  ::RegisterClassA(&wc);
  return UniqueWindow(::CreateWindowExA(0, wc.lpszClassName, "veto", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                        wc.hInstance, nullptr));
}

std::vector<uint8_t> Settings(DWORD actions) {
  std::vector<unsigned char> s;
  testing_support::PutU32(s, 4);
  testing_support::PutU32(s, actions);
  testing_support::PutU32(s, 0x02);
  testing_support::PutText(s, "", 260);
  testing_support::PutText(s, "", 260);
  testing_support::PutU16(s, 0);
  return s;
}

struct WindowSearch {
  DWORD process;
  const char* windowClass;
  HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char cls[64] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  if (process == search->process && lstrcmpA(cls, search->windowClass) == 0 && ::IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of that class of the program's own: tests run
// side by side on one desktop, and another test's bar may be closing there.
HWND FindWindowOf(DWORD process, const char* windowClass) {
  WindowSearch search = {process, windowClass, nullptr};
  ::EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The program's visible dialog: the bar's shutdown panel once it shows.
HWND FindDialogOf(DWORD process) { return FindWindowOf(process, "#32770"); }

// The demo bar with those settings.
std::string BarCommand(const TempFile& settings) {
  return "\"" + BesideExe("qelbar.exe") + "\" --settings \"" + settings.path() + "\"";
}

// The bar's window once it shows, or null.
HWND WaitForBarWindow(DWORD process) {
  HWND barWindow = nullptr;
  PumpUntil([&] { return (barWindow = FindWindowOf(process, SOMBREL_DEMO_BAR_CLASS)) != nullptr; }, kStartWithin);
  return barWindow;
}

void ClickBar(HWND barWindow) {
  ::PostMessageA(barWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  ::PostMessageA(barWindow, WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
}

}  // namespace

TEST(EndSession, AClickInTheBarAsksTheSessionToEnd) {
  struct Case {
    const char* name;
    DWORD action;
    UINT panelKey;  // 0: one action, carried out at once
  } cases[] = {
      // Wine asks the same question for both (it passes no ENDSESSION_LOGOFF).
      {"turn off", 0x02, 0},
      {"log off", 0x01, 0},
      // Several actions: the panel opens and a letter key chooses.
      {"restart from the panel", 0x9F, 'R'},
  };
  UniqueWindow veto = CreateVetoWindow();
  ASSERT_NE(veto, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_veto = {};
    TempFile settings(Settings(c.action), "sombrel_e2e.dat");
    ChildProcess bar(BarCommand(settings));
    ASSERT_TRUE(bar.started());

    HWND barWindow = WaitForBarWindow(bar.id());
    ASSERT_NE(barWindow, nullptr);
    ClickBar(barWindow);
    if (c.panelKey) {
      HWND panel = nullptr;
      ASSERT_TRUE(PumpUntil([&] { return (panel = FindDialogOf(bar.id())) != nullptr; }, kStartWithin));
      // The key goes to the focused (first) button, which hands letters to the panel.
      HWND first = ::GetWindow(panel, GW_CHILD);
      ASSERT_NE(first, nullptr);
      const UINT scan = ::MapVirtualKeyA(c.panelKey, MAPVK_VK_TO_VSC);
      ::PostMessageA(first, WM_KEYDOWN, c.panelKey, 1 | (scan << 16));
    }
    EXPECT_TRUE(PumpUntil([] { return g_veto.queries > 0; }, kStartWithin));
    // The vetoed end is over once the session is told it goes on.
    EXPECT_TRUE(PumpUntil([] { return g_veto.ended; }, kStartWithin));

    // The session goes on: the bar is still there and closes normally.
    EXPECT_TRUE(::IsWindow(barWindow));
    ::PostMessageA(barWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(bar.WaitForExit(10000));
  }
}

TEST(EndSession, SwitchUserThatTheSystemRefusesIsTold) {
  // Wine has no LockWorkStation of its own: the real call fails, and the
  // user hears why in a message of the bar's window instead of nothing.
  TempFile settings(Settings(0x80), "sombrel_e2e_lock.dat");
  ChildProcess bar(BarCommand(settings));
  ASSERT_TRUE(bar.started());
  HWND barWindow = WaitForBarWindow(bar.id());
  ASSERT_NE(barWindow, nullptr);
  ClickBar(barWindow);

  HWND message = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (message = FindDialogOf(bar.id())) != nullptr; }, kStartWithin));
  EXPECT_EQ(testing_support::WindowText(message), "Sombrel");
  EXPECT_EQ(testing_support::MessageBoxText(message),
            "Could not switch user: " + testing_support::SystemErrorText(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_EQ(::GetWindow(message, GW_OWNER), barWindow);
  // The bar waits for the user: it is disabled until the message is closed.
  EXPECT_FALSE(::IsWindowEnabled(barWindow));

  ::PostMessageA(message, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(message); }, kStartWithin));
  EXPECT_TRUE(::IsWindowEnabled(barWindow));
  ::PostMessageA(barWindow, WM_CLOSE, 0, 0);
  EXPECT_TRUE(bar.WaitForExit(10000));
}
