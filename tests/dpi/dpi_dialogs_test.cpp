// The pictures the dialogs draw at their hidden markers, at 144 DPI: the
// templates grew with their fonts, and the pictures are the art drawn for
// 150 %, pixel for pixel, not the 96-DPI picture or an enlargement of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "imaging/image.h"
#include "power/ask_shutdown_dlg.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "settings/about_dlg.h"
#include "support/dialog_driver.h"
#include "support/screen.h"
#include "ui/control_rect.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using testing_support::Canvas;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;

namespace {

constexpr COLORREF kGround = RGB(20, 200, 120);  // in no picture

// One dialog under test: the control that marks the picture's place, the 150 % art expected there,
// and a way to show the dialog. `run` hands its callback the live window and a paint function,
// both usable only during that call, since the dialog closes right after it.
struct PictureCase {
  const char* name;
  int markerId;
  int art150;
  // Runs the dialog; paint(dc) draws the dialog's picture as its paint does.
  std::function<void(const std::function<void(HWND, const std::function<void(HDC)>&)>&)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class DialogPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DialogPicture, IsThe150PercentArtAtTheMarker) {
  const PictureCase& c = GetParam();
  CImage art;
  ASSERT_TRUE(art.LoadPngResource(PluginModule(), c.art150));
  ASSERT_EQ(art.GetWidth(), 72);

  RECT marker{};
  bool painted = false;
  // Art and dialog are drawn over the same ground colour, so half-transparent edge pixels blend
  // alike and can be compared with no tolerance.
  Canvas reference(72, 72, kGround);
  art.DrawAlpha(reference.dc(), 0, 0);
  testing_support::Pixels drawn;
  c.run([&](HWND dialog, const std::function<void(HDC)>& paint) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    // A failed ASSERT here leaves only this callback: the dialog is still closed by Escape, and
    // `painted` stays false, which stops the test before it reads an empty snapshot.
    ASSERT_TRUE(ControlClientRect(dialog, c.markerId, &marker));
    Canvas canvas(client.right, client.bottom, kGround);
    paint(canvas.dc());
    drawn = canvas.Snapshot();
    painted = true;
  });
  ASSERT_TRUE(painted);

  int off = 0;
  for (int y = 0; y < 72; ++y) {
    for (int x = 0; x < 72; ++x) {
      if (!testing_support::Near(drawn.At(marker.left + x, marker.top + y), reference.At(x, y), 0)) ++off;
    }
  }
  EXPECT_EQ(off, 0) << "pixels that differ from the 150 % art";
  // Nothing beyond it: the picture is 72 pixels, not 96 or 48.
  EXPECT_EQ(drawn.At(marker.left + 74, marker.top + 36), kGround);
  // The picture covers offsets 0 to 71 from the marker, so 74 is just past its edge, and 36 is
  // halfway along it.
  EXPECT_EQ(drawn.At(marker.left + 36, marker.top + 74), kGround);
}

// DoModal returns only once the dialog has closed, so the driver has to be in place first. Its
// callback returns false until the dialog exists, then checks it, presses Escape and returns true.
template <typename Dialog>
void RunAndPaint(Dialog& dialog, const std::function<void(HWND, const std::function<void(HDC)>&)>& check) {
  DialogDriver driver([&](int) {
    HWND d = FindThreadDialog();
    if (!d) return false;
    check(d, [&](HDC dc) { dialog.PaintContent(dc); });
    testing_support::PressKey(d, VK_ESCAPE);
    return true;
  });
  dialog.DoModal(nullptr, PluginModule());
  EXPECT_FALSE(driver.timedOut());
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPicture,
    ::testing::Values(PictureCase{"Confirmation", IDC_CONFIRM_PICTURE, IDP_CONFIRM_150,
                                  [](const auto& check) {
                                    CAskShutdownDlg dialog;
                                    dialog.SetActions(kTurnOff | kAskConfirmation);
                                    RunAndPaint(dialog, check);
                                  }},
                      PictureCase{"About", IDC_ABOUT_PICTURE, IDP_ABOUT_150,
                                  [](const auto& check) {
                                    CAboutDlg dialog;
                                    RunAndPaint(dialog, check);
                                  }}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
