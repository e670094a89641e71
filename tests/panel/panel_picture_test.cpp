// The panel's picture drawn on its own is what the open panel shows on the
// screen, pixel for pixel: at rest, with a button under the mouse, with the
// keyboard focus on a button and with that button held down by Space, for
// the built-in skin and a file skin.
// Built into panel_test (96 DPI) and dpi_test (144 DPI, a DPI-aware process).
#include <windows.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "panel/panel_picture.h"
#include "panel/png_button.h"
#include "panel/sel_shutdown_dlg.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "support/dialog_driver.h"
#include "support/input.h"
#include "support/process.h"
#include "support/screen.h"
#include "ui/dpi.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::Pixels;

namespace {

struct PictureCase {
  const char* name;
  const char* skinPath;  // null: built-in
  DWORD actions;         // enabled; the built-in skin lays out and labels only these
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

// The screen picture is taken while the panel is open; the looks are completed after it closes and
// then used to draw the same state again.
struct Shot {
  const char* look;
  Pixels shown;
  PanelLooks looks;
};

// Gives -1 for a window that has no CPngButton behind it.
int ButtonState(HWND button) {
  const CPngButton* b = CPngButton::FromWindow(button);
  return b ? b->shownState() : -1;
}

// Where the two pictures differ in colour (the screen keeps no alpha).
struct Difference {
  int pixels = 0;
  // Stays (-1, -1) when the pictures agree.
  POINT first{-1, -1};
};
// Both pictures are indexed with the first one's size, so the second must have the same; the
// caller makes its canvas from the size of the shot. The mask drops the top byte, so 0xFF102030
// and 0x00102030 count as equal. Rows are scanned from the top, which makes the first difference
// the topmost one.
Difference Compare(const Pixels& a, const Pixels& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t i = static_cast<size_t>(y) * a.width + x;
      if ((a.bgra[i] & 0xFFFFFFu) == (b.bgra[i] & 0xFFFFFFu)) continue;
      if (d.pixels++ == 0) d.first = POINT{x, y};
    }
  }
  return d;
}

class PanelPicture : public ::testing::TestWithParam<PictureCase> {};

// The driver's function runs while DoModal is blocking and works as a state machine: each step
// waits for the button's state, takes its shot and causes the next state. Returning false asks for
// another tick, returning true ends the driving. The drawing and comparing happen after the panel
// has closed.
TEST_P(PanelPicture, IsWhatThePanelShowsInEveryLookOfItsButtons) {
  const PictureCase& c = GetParam();
  const UINT dpi = WindowDpi(nullptr);
  // A cursor left over the panel would light a button in the shot at rest.
  ASSERT_TRUE(testing_support::ParkCursor());
  CSelShutdownDlg panel;
  panel.SetActions(c.actions);
  if (c.skinPath) {
    panel.skin().Load(c.skinPath, dpi);
    ASSERT_FALSE(panel.skin().isBuiltIn()) << "the skin did not load";
  }

  // The order is that of the steps below, and the index becomes part of the saved files' names.
  Shot shots[] = {{"at rest", {}, {}},
                  {"Turn Off hot", {}, {}},
                  {"the focus shown", {}, {}},
                  {"the focused button held down", {}, {}}};
  DWORD buttons = 0;
  HWND turnOff = nullptr;
  HWND firstFocus = nullptr;
  int step = 0;
  testing_support::SettledCapture capture;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    ::RedrawWindow(d, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT window{};
    ::GetWindowRect(d, &window);
    switch (step) {
      case 0:
        if (!capture.Take(window)) return false;
        shots[0].shown = capture.pixels();
        // The buttons' control ids are action flags, so joining them gives the set of buttons the
        // panel really made.
        for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
          buttons |= static_cast<DWORD>(::GetDlgCtrlID(child));
        turnOff = ::GetDlgItem(d, static_cast<int>(kTurnOff));
        firstFocus = ::GetFocus();
        // A fatal assertion cannot be used in a function that returns a value, so the panel is
        // closed here and the missing button is reported after DoModal.
        if (!turnOff) {
          testing_support::PressKey(d, VK_ESCAPE);
          return true;
        }
        testing_support::MoveCursor(testing_support::CentreOf(turnOff));
        capture.Restart();
        ++step;
        return false;
      case 1:
        // The mouse message arrives some time after the cursor moves, so the state is checked
        // before a capture is tried.
        if (ButtonState(turnOff) != kStateHot || !capture.Take(window)) return false;
        shots[1].shown = capture.pixels();
        EXPECT_TRUE(testing_support::ParkCursor());
        ++step;
        return false;
      case 2:
        // Tab waits until the button has lost its hot look, or the third shot would show that as
        // well as the focus.
        if (ButtonState(turnOff) != kStateNormal) return false;
        testing_support::PressKey(d, VK_TAB);
        capture.Restart();
        ++step;
        return false;
      case 3: {
        HWND focus = ::GetFocus();
        // Until Tab has been handled the focus is still on the first button. A null focus fails
        // IsChild.
        if (focus == firstFocus || !::IsChild(d, focus) || !capture.Take(window)) return false;
        shots[2].shown = capture.pixels();
        shots[2].looks.focused = static_cast<DWORD>(::GetDlgCtrlID(focus));
        // Space held down on it.
        ::SendMessageA(focus, WM_KEYDOWN, VK_SPACE, 0x00390001);
        capture.Restart();
        ++step;
        return false;
      }
      default:
        // No key-up is sent, so the button stays pressed for as many ticks as the capture needs.
        if (ButtonState(::GetFocus()) != kStatePressed || !capture.Take(window)) return false;
        shots[3].shown = capture.pixels();
        testing_support::PressKey(d, VK_ESCAPE);
        return true;
    }
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  ASSERT_TRUE(turnOff) << "no Turn Off button to light";
  ASSERT_NE(shots[2].looks.focused, 0u) << "Tab moved the focus nowhere";
  shots[1].looks.lit = kTurnOff;
  shots[1].looks.litLook = kStateHot;
  // The last look keeps the focus of the third and adds the pressed state on the same button, so
  // the copy must come before the two lines that follow.
  shots[3].looks = shots[2].looks;
  shots[3].looks.lit = shots[2].looks.focused;
  shots[3].looks.litLook = kStatePressed;

  for (Shot& shot : shots) {
    SCOPED_TRACE(shot.look);
    ASSERT_FALSE(shot.shown.empty());
    // These are the buttons present, while c.actions are the enabled ones; a file skin may have
    // buttons for actions that are not enabled.
    shot.looks.buttons = buttons;
    // Drawn over what the panel erases with; the skins here cover it all.
    testing_support::Canvas drawn(shot.shown.width, shot.shown.height, ::GetSysColor(COLOR_3DFACE));
    CPanelPicture(panel.skin(), c.actions).Draw(drawn.dc(), RECT{0, 0, shot.shown.width, shot.shown.height},
                                                shot.looks);
    const Pixels picture = drawn.Snapshot();
    const Difference d = Compare(shot.shown, picture);
    if (d.pixels) {
      // The pictures are saved only when they differ. The DPI in the name keeps the two
      // executables' files apart: the third shot of Graphite at 144 DPI gives
      // "panel-picture-Graphite-144-2-panel.png" and its "-picture.png" partner.
      const std::string base = testing_support::BesideExe("..\\screens\\") + "panel-picture-" + c.name + "-" +
                               std::to_string(dpi) + "-" + std::to_string(&shot - shots);
      ::CreateDirectoryA(testing_support::BesideExe("..\\screens").c_str(), nullptr);
      testing_support::SavePng(shot.shown, base + "-panel.png");
      testing_support::SavePng(picture, base + "-picture.png");
    }
    EXPECT_EQ(d.pixels, 0) << "first at (" << d.first.x << ", " << d.first.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skins, PanelPicture,
    ::testing::Values(PictureCase{"BuiltIn", nullptr, kActionFlags},
                      PictureCase{"BuiltInThreeActions", nullptr, kLogOff | kTurnOff | kRestart},
                      PictureCase{"Graphite", "Graphite\\sombrelskin.ini", kLogOff | kTurnOff}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

}  // namespace
