// End to end, without ending anything: the demo bar runs the real plug-in,
// a click carries out the one offered action, and the real ExitWindowsEx
// reaches Wine. A window of ours is asked whether the session may end,
// records it and says no, which vetoes the end.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "support/memory_stream.h"
#include "support/process.h"

using testing_support::BesideExe;
using testing_support::PumpMessages;

namespace {

struct Veto {
  int queries = 0;
};
Veto g_veto;

LRESULT CALLBACK VetoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) {
    ++g_veto.queries;
    return FALSE;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateVetoWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = VetoProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "SombrelTestVeto";
  ::RegisterClassA(&wc);
  return ::CreateWindowExA(0, wc.lpszClassName, "veto", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                           nullptr);
}

std::string WriteSettings(DWORD actions) {
  std::vector<unsigned char> s;
  testing_support::PutU32(s, 4);
  testing_support::PutU32(s, actions);
  testing_support::PutU32(s, 0x02);
  testing_support::PutText(s, "", 260);
  testing_support::PutText(s, "", 260);
  testing_support::PutU16(s, 0);
  char dir[MAX_PATH];
  ::GetTempPathA(sizeof(dir), dir);
  std::string path = std::string(dir) + "sombrel_e2e.dat";
  HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(f, s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
  ::CloseHandle(f);
  return path;
}

// Waits, pumping our own messages, until the bar's window exists.
HWND WaitForBar(DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (HWND bar = ::FindWindowA("QelBarDemoWindow", nullptr)) return bar;
    PumpMessages(50);
  }
  return nullptr;
}

struct PanelSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindPanel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<PanelSearch*>(param);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char cls[16] = "";
  ::GetClassNameA(window, cls, sizeof(cls));
  if (process == search->process && lstrcmpA(cls, "#32770") == 0 && ::IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The bar's shutdown panel once it shows.
HWND WaitForPanel(DWORD process, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    PanelSearch search = {process, nullptr};
    ::EnumWindows(FindPanel, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    PumpMessages(50);
  }
  return nullptr;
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
  HWND veto = CreateVetoWindow();
  ASSERT_NE(veto, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_veto = {};
    std::string settings = WriteSettings(c.action);
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::string line = "\"" + BesideExe("qelbar.exe") + "\" --settings \"" + settings + "\"";
    std::vector<char> cmd(line.begin(), line.end());
    cmd.push_back('\0');
    ASSERT_TRUE(::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

    HWND bar = WaitForBar(20000);
    ASSERT_NE(bar, nullptr);
    ::PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
    ::PostMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
    if (c.panelKey) {
      HWND panel = WaitForPanel(pi.dwProcessId, 20000);
      ASSERT_NE(panel, nullptr);
      // The key goes to the focused (first) button, which hands letters to the panel.
      HWND first = ::GetWindow(panel, GW_CHILD);
      ASSERT_NE(first, nullptr);
      const UINT scan = ::MapVirtualKeyA(c.panelKey, MAPVK_VK_TO_VSC);
      ::PostMessageA(first, WM_KEYDOWN, c.panelKey, 1 | (scan << 16));
    }
    for (int waited = 0; waited < 20000 && g_veto.queries == 0; waited += 50) PumpMessages(50);

    EXPECT_GE(g_veto.queries, 1);

    // The session goes on: the bar is still there and closes normally.
    EXPECT_TRUE(::IsWindow(bar));
    ::PostMessageA(bar, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::DeleteFileA(settings.c_str());
    // Let the veto's aftermath (WM_ENDSESSION with FALSE) settle.
    PumpMessages(300);
  }
  ::DestroyWindow(veto);
}
