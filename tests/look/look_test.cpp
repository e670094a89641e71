// The pictures a user sees, held against reference pictures: the shutdown
// panel (built-in and Graphite, at rest and with one button hot) and the
// settings dialog's preview (built-in and Graphite). Each capture is also
// written to build/screens/look/, so a failing comparison can be looked at
// and, when the change is meant, copied over its reference.
//
// Built a second time with LOOK_DPI 144 for a prefix of that DPI: then the
// references are those of look_reference_150\ and the captures go to
// build/screens/look-150/.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "panel/sel_shutdown_dlg.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "settings/hotkey_ctl.h"
#include "settings/shutdown_prop_dlg.h"
#include "sombrel/identity.h"
#include "support/dialog_driver.h"
#include "support/input.h"
#include "support/process.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::Pixels;

#ifndef LOOK_DPI
#define LOOK_DPI 96
#endif

namespace {

constexpr UINT kLookDpi = LOOK_DPI;
const char* const kReferenceFolder = kLookDpi == 96 ? "look_reference\\" : "look_reference_150\\";
const char* const kScreensFolder = kLookDpi == 96 ? "..\\screens\\look" : "..\\screens\\look-150";

// Labels are the only text Wine renders in these pictures (the caption and
// every button are pictures); there a channel may differ by this much.
constexpr int kTextTolerance = 32;
constexpr char kGraphite[] = "Graphite\\sombrelskin.ini";

struct Difference {
  int pixels = 0;    // pixels off by more than their tolerance
  int largest = 0;   // largest channel difference among them
  POINT first{-1, -1};
};

int ChannelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return d;
}

bool InAny(const std::vector<RECT>& rects, int x, int y) {
  const POINT p{x, y};
  for (const RECT& r : rects)
    if (::PtInRect(&r, p)) return true;
  return false;
}

// Exact outside the text rectangles, near inside them.
Difference Compare(const Pixels& shot, const Pixels& reference, const std::vector<RECT>& text) {
  Difference out;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const size_t i = static_cast<size_t>(y) * shot.width + x;
      const int d = ChannelDistance(shot.bgra[i], reference.bgra[i]);
      if (d <= (InAny(text, x, y) ? kTextTolerance : 0)) continue;
      if (out.pixels++ == 0) out.first = POINT{x, y};
      out.largest = std::max(out.largest, d);
    }
  }
  return out;
}

std::string ScreensFolder() {
  const std::string folder = testing_support::BesideExe(kScreensFolder);
  ::CreateDirectoryA(testing_support::BesideExe("..\\screens").c_str(), nullptr);
  ::CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

void ExpectLooksLike(const Pixels& shot, const std::string& name, const std::vector<RECT>& text) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(shot.empty());
  const std::string written = ScreensFolder() + "\\" + name + ".png";
  EXPECT_TRUE(testing_support::SavePng(shot, written));
  const Pixels reference = testing_support::LoadPng(testing_support::BesideExe(kReferenceFolder + name + ".png"));
  ASSERT_FALSE(reference.empty()) << "no reference picture; this run's is " << written;
  ASSERT_EQ(shot.width, reference.width);
  ASSERT_EQ(shot.height, reference.height);
  const Difference d = Compare(shot, reference, text);
  EXPECT_EQ(d.pixels, 0) << "first at (" << d.first.x << ", " << d.first.y << "), largest channel difference "
                         << d.largest << "; this run's picture is " << written;
}

// Nothing else (a window left over by another program, a tip) lies over
// any of the rectangle's pixels that are checked at its corners and middle.
bool Uncovered(HWND dialog, const RECT& rect) {
  const int xs[] = {rect.left, (rect.left + rect.right) / 2, rect.right - 1};
  const int ys[] = {rect.top, (rect.top + rect.bottom) / 2, rect.bottom - 1};
  for (int x : xs) {
    for (int y : ys) {
      HWND under = ::WindowFromPoint(POINT{x, y});
      if (under != dialog && !::IsChild(dialog, under)) return false;
    }
  }
  return true;
}

bool ToolTipShown() {
  HWND tip = ::FindWindowA(SOMBREL_TOOLTIP_CLASS, nullptr);
  return tip && ::IsWindowVisible(tip);
}

void PaintEverythingPending(HWND window) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---------------------------------------------------------------- the panel

struct PanelCase {
  const char* name;
  const char* skinPath;  // null: built-in
  DWORD hot;             // the button the cursor rests on for the second picture
};

void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }

class PanelLook : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelLook, AtRestAndWithOneButtonHot) {
  const PanelCase& c = GetParam();
  ASSERT_TRUE(testing_support::ParkCursor());
  CSelShutdownDlg panel;
  // The six actions the reference pictures show.
  panel.SetActions(kLogOff | kTurnOff | kRestart | kStandBy | kHibernate | kSwitchUser);
  if (c.skinPath) panel.skin().Load(c.skinPath, kLookDpi);
  ASSERT_EQ(panel.skin().isBuiltIn(), c.skinPath == nullptr) << "the skin did not load";

  Pixels atRest, hot;
  bool tipInTheWay = false;
  int movedAt = -1;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    if (movedAt < 0) {
      PaintEverythingPending(d);
      RECT window{};
      ::GetWindowRect(d, &window);
      if (!Uncovered(d, window) && tick < 40) return false;
      atRest = testing_support::CaptureWindow(d);
      HWND button = ::GetDlgItem(d, static_cast<int>(c.hot));
      if (!button) {
        testing_support::PressKey(d, VK_ESCAPE);
        return true;
      }
      testing_support::MoveCursor(testing_support::CentreOf(button));
      movedAt = tick;
      return false;
    }
    // A few ticks: the move arrives, the button turns hot and repaints, and
    // the tip's half-second delay is still far off.
    if (tick < movedAt + 3) return false;
    PaintEverythingPending(d);
    tipInTheWay = ToolTipShown();
    hot = testing_support::CaptureWindow(d);
    EXPECT_TRUE(testing_support::ParkCursor());
    testing_support::PressKey(d, VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  ASSERT_FALSE(tipInTheWay) << "the tip opened before the hot picture was taken";

  std::vector<RECT> text;
  for (int i = 0; i < CSkin::kMaxButtons; ++i) {
    const RECT& r = panel.skin().button(i).labelRect;
    if (!::IsRectEmpty(&r)) text.push_back(r);
  }
  ExpectLooksLike(atRest, std::string("panel-") + c.name, text);
  ExpectLooksLike(hot, std::string("panel-") + c.name + "-hot", text);
}

INSTANTIATE_TEST_SUITE_P(Skins, PanelLook,
                         ::testing::Values(PanelCase{"builtin", nullptr, kTurnOff},
                                           PanelCase{"graphite", kGraphite, kTurnOff}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- the preview

// Where the preview's own pixels are on the screen: its size, centred in
// the area.
RECT PreviewRect(HWND dialog, const CImage& preview) {
  RECT area{};
  ::GetWindowRect(::GetDlgItem(dialog, IDC_PREVIEW), &area);
  RECT shown{};
  shown.left = area.left + (area.right - area.left - preview.GetWidth()) / 2;
  shown.top = area.top + (area.bottom - area.top - preview.GetHeight()) / 2;
  shown.right = shown.left + preview.GetWidth();
  shown.bottom = shown.top + preview.GetHeight();
  return shown;
}

// The built-in labels' rectangles as the preview scales them, widened by the
// pixels that the bilinear scale lets their ink reach.
std::vector<RECT> ScaledLabels(int previewWidth) {
  CSkin skin;
  SIZE size{};
  HDC screen = ::GetDC(nullptr);
  skin.Layout(screen, PluginModule(), kActionFlags, &size, kLookDpi);
  ::ReleaseDC(nullptr, screen);
  std::vector<RECT> text;
  if (size.cx <= 0) return text;
  for (int i = 0; i < CSkin::kMaxButtons; ++i) {
    const RECT& r = skin.button(i).labelRect;
    if (::IsRectEmpty(&r)) continue;
    text.push_back(RECT{::MulDiv(r.left, previewWidth, size.cx) - 2, ::MulDiv(r.top, previewWidth, size.cx) - 2,
                        ::MulDiv(r.right, previewWidth, size.cx) + 2, ::MulDiv(r.bottom, previewWidth, size.cx) + 2});
  }
  return text;
}

TEST(SettingsLook, ThePreviewOfTheBuiltInSkinAndOfGraphite) {
  ASSERT_TRUE(CQelHotKeyCtl::RegisterClassFor(PluginModule()));
  ASSERT_TRUE(testing_support::ParkCursor());
  CShutDownPropDlg dialog;
  dialog.SetActions(kActionFlags);
  Pixels builtIn, graphite;
  testing_support::SettledCapture capture;
  bool graphiteChosen = false;
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 2) return false;
    PaintEverythingPending(d);
    if (!graphiteChosen) {
      if (!Uncovered(d, PreviewRect(d, dialog.preview())) && tick < 40) return false;
      if (!capture.Take(PreviewRect(d, dialog.preview()))) return false;
      builtIn = capture.pixels();
      HWND combo = ::GetDlgItem(d, IDC_SKIN_LIST);
      const LRESULT item =
          ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Graphite"));
      if (item == CB_ERR) {
        ::SendMessageA(::GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
        return true;
      }
      ::SendMessageA(combo, CB_SETCURSEL, item, 0);
      ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SKIN_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
      graphiteChosen = true;
      capture.Restart();
      return false;
    }
    if (!capture.Take(PreviewRect(d, dialog.preview()))) return false;
    graphite = capture.pixels();
    ::SendMessageA(::GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
    return true;
  });
  EXPECT_EQ(dialog.DoModal(nullptr, PluginModule()), IDCANCEL);
  ASSERT_FALSE(driver.timedOut());
  ExpectLooksLike(builtIn, "preview-builtin", ScaledLabels(builtIn.width));
  ExpectLooksLike(graphite, "preview-graphite", {});
}

}  // namespace
