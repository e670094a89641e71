// The shutdown panel at 144 DPI, held against the same skin laid out at 96
// DPI in this process: the panel and every button 1.5 times as large (the
// built-in layout's margins, a file skin's points and pictures), the
// built-in icons the art drawn for 150 % itself, the labels in a font of
// the scaled size and not cut off, a language module's caption and Cancel
// its own 150 % pictures, and the tip's anchor at the cursor.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "imaging/wic_decoder.h"
#include "panel/picture_cache.h"
#include "panel/picture_looks.h"
#include "panel/sel_shutdown_dlg.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "support/dialog_driver.h"
#include "support/input.h"
#include "support/screen.h"
#include "tooltip/rich_tooltip.h"
#include "tooltip/tip_placement.h"
#include "ui/dpi.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::Pixels;

namespace {

constexpr char kGraphite[] = "Graphite\\sombrelskin.ini";
constexpr DWORD kThree = kLogOff | kTurnOff | kRestart;
constexpr DWORD kButtons[] = {kSwitchUser, kLogOff, kStandBy, kHibernate, kTurnOff, kRestart, kCancel};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
int Half(int v) { return v * 3 / 2; }

// The skin as a 96-DPI screen shows it, laid out here at 96 DPI.
struct Layout96 {
  SIZE panel{};
  RECT buttons[sizeof(kButtons) / sizeof(kButtons[0])]{};
  bool has[sizeof(kButtons) / sizeof(kButtons[0])]{};
};

Layout96 LayOutAt96(const char* skinPath, DWORD actions) {
  Layout96 out;
  CSkin skin;
  skin.Load(skinPath, kBaseDpi);
  WindowDc screen(nullptr);
  skin.Layout(screen.get(), PluginModule(), actions, &out.panel, kBaseDpi);
  for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i)
    out.has[i] = skin.GetButtonRect(kButtons[i], &out.buttons[i]);
  return out;
}

// The panel at this process's DPI, run until `look` has seen it; its texts
// from resources, when given.
void RunPanel(const char* skinPath, DWORD actions, const std::function<void(CSelShutdownDlg&, HWND)>& look,
              int ticks = 3, HMODULE resources = nullptr) {
  ASSERT_TRUE(testing_support::ParkCursor());
  CSelShutdownDlg panel;
  panel.SetActions(actions);
  if (resources) panel.SetStringModule(resources);
  if (skinPath) panel.skin().Load(skinPath, WindowDpi(nullptr));
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < ticks) return false;
    ::RedrawWindow(d, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    look(panel, d);
    EXPECT_TRUE(testing_support::ParkCursor());
    testing_support::PressKey(d, VK_ESCAPE);
    return true;
  });
  panel.DoModal(nullptr, PluginModule());
  EXPECT_FALSE(driver.timedOut());
}

RECT ChildRect(HWND panel, int id) {
  RECT r{};
  HWND child = ::GetDlgItem(panel, id);
  if (!child) return r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE ClientSize(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  return SIZE{r.right, r.bottom};
}

void ExpectNear(int got, int want, int tolerance, const char* what) {
  EXPECT_LE(std::abs(got - want), tolerance) << what << ": " << got << ", 1.5 times 96 DPI gives " << want;
}

// ---------------------------------------------------------------- sizes and places

TEST(DpiPanel, TheBuiltInPanelAndItsButtonsAreOneAndAHalfTimesTheir96DpiSize) {
  // Three labels fit the background's band: the panel is the background.
  const Layout96 at96 = LayOutAt96(nullptr, kThree);
  ASSERT_EQ(at96.panel.cx, 313);
  RunPanel(nullptr, kThree, [&](CSelShutdownDlg&, HWND d) {
    const SIZE client = ClientSize(d);
    ExpectNear(client.cx, Half(at96.panel.cx), 1, "client width");
    ExpectNear(client.cy, Half(at96.panel.cy), 1, "client height");
    int made = 0;
    long centres96 = 0, centres = 0;
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i) {
      SCOPED_TRACE(kButtons[i]);
      const RECT r = ChildRect(d, static_cast<int>(kButtons[i]));
      ASSERT_EQ(at96.has[i], !::IsRectEmpty(&r));
      if (!at96.has[i]) continue;
      ++made;
      const RECT& r96 = at96.buttons[i];
      ExpectNear(Width(r), Half(Width(r96)), 1, "width");
      ExpectNear(Height(r), Half(Height(r96)), 1, "height");
      if (kButtons[i] == kCancel) {
        // Its place depends only on the panel's size and its own.
        ExpectNear(r.left, Half(r96.left), 1, "Cancel's left");
        ExpectNear(r.top, Half(r96.top), 1, "Cancel's top");
        continue;
      }
      // The labels' widths decide the cells, so a place may move by what
      // text at 18 pixels measures beyond 1.5 times text at 12.
      ExpectNear(r.top, Half(r96.top), 2, "icon top");
      centres96 += r96.left + r96.right;
      centres += r.left + r.right;
    }
    EXPECT_EQ(made, 4);
    // The row stays centred where the background is drawn for it.
    ExpectNear(static_cast<int>(centres / 6), Half(static_cast<int>(centres96 / 6)), 1, "the row's centre");
  });
}

TEST(DpiPanel, AFileSkinsPointsAndPicturesScaleWithIt) {
  const Layout96 at96 = LayOutAt96(kGraphite, kActionFlags);
  ASSERT_EQ(at96.panel.cx, 360) << "Graphite is shipped beside the tests";
  RunPanel(kGraphite, kActionFlags, [&](CSelShutdownDlg& panel, HWND d) {
    EXPECT_FALSE(panel.skin().isBuiltIn());
    const SIZE client = ClientSize(d);
    ExpectNear(client.cx, Half(at96.panel.cx), 1, "client width");
    ExpectNear(client.cy, Half(at96.panel.cy), 1, "client height");
    for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i) {
      SCOPED_TRACE(kButtons[i]);
      ASSERT_TRUE(at96.has[i]);
      const RECT r = ChildRect(d, static_cast<int>(kButtons[i]));
      const RECT& r96 = at96.buttons[i];
      ExpectNear(r.left, Half(r96.left), 1, "left");
      ExpectNear(r.top, Half(r96.top), 1, "top");
      ExpectNear(r.right, Half(r96.right), 1, "right");
      ExpectNear(r.bottom, Half(r96.bottom), 1, "bottom");
    }
  });
}

TEST(DpiPanel, AFileSkinsDoubledPicturesAreDecodedOnceAndNothingElse) {
  // Background and a strip per button (Graphite has every one), each from
  // its @2x file alone: the plain ones are not decoded first, and laying
  // out at the DPI it was loaded for decodes nothing again. None is kept
  // from an earlier opening.
  SkinPictureCache().Clear();
  const long before = DecodedImageCount();
  RunPanel(kGraphite, kActionFlags, [&](CSelShutdownDlg& panel, HWND) { EXPECT_FALSE(panel.skin().isBuiltIn()); });
  EXPECT_EQ(DecodedImageCount() - before, 1 + kPanelButtonCount);
}

// ---------------------------------------------------------------- sharp icons

// The 150 % art's pixels that cover their ground wholly, as the screen must
// show them: a column of the icon sheet, row 0 (at rest).
struct OpaqueArt {
  int width = 0, height = 0;
  std::vector<COLORREF> colour;  // CLR_INVALID where the art lets the ground through
};

OpaqueArt SheetCell(int column) {
  OpaqueArt out;
  CImage sheet;
  if (!sheet.LoadPngResource(PluginModule(), IDP_ICON_SHEET_150)) return out;
  UniqueBitmap bitmap(sheet.CreatePremultipliedBitmap());
  DIBSECTION dib{};
  if (!bitmap || ::GetObjectA(bitmap.get(), sizeof(dib), &dib) != sizeof(dib)) return out;
  const int cell = sheet.GetWidth() / kSheetColumnCount;
  out.width = out.height = cell;
  const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
  for (int y = 0; y < cell; ++y) {
    for (int x = 0; x < cell; ++x) {
      // Bottom-up rows.
      const uint32_t p = bits[static_cast<size_t>(sheet.GetHeight() - 1 - y) * sheet.GetWidth() + column * cell + x];
      out.colour.push_back((p >> 24) == 255 ? RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) : CLR_INVALID);
    }
  }
  return out;
}

TEST(DpiPanel, TheBuiltInIconsAreThe150PercentArtNotAnEnlargement) {
  const struct {
    DWORD action;
    int column;
  } icons[] = {{kLogOff, 0}, {kTurnOff, 3}, {kRestart, 4}};
  RunPanel(nullptr, kThree, [&](CSelShutdownDlg&, HWND d) {
    for (const auto& icon : icons) {
      SCOPED_TRACE(icon.action);
      const OpaqueArt art = SheetCell(icon.column);
      ASSERT_EQ(art.width, 48);
      HWND button = ::GetDlgItem(d, static_cast<int>(icon.action));
      ASSERT_NE(button, nullptr);
      const Pixels shot = testing_support::CaptureWindow(button);
      ASSERT_EQ(shot.width, 48);
      ASSERT_EQ(shot.height, 48);
      int opaque = 0, off = 0;
      for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
          const COLORREF want = art.colour[static_cast<size_t>(y) * art.width + x];
          if (want == CLR_INVALID) continue;
          ++opaque;
          if (shot.At(x, y) != want) ++off;
        }
      EXPECT_GT(opaque, 900) << "the disc covers most of the cell";
      EXPECT_EQ(off, 0) << "of " << opaque << " opaque pixels, these differ from the 150 % art";
    }
  });
}

// The keyboard's focus ring grows with the DPI as the button does: each of
// its two lines is a 96-DPI pixel at 144 DPI too, and it leaves the button
// inside it as it was.
TEST(DpiPanel, TheFocusRingIsAsThickAsTheDpiMakesIt) {
  RunPanel(nullptr, kThree, [&](CSelShutdownDlg&, HWND d) {
    HWND button = ::GetDlgItem(d, static_cast<int>(kTurnOff));
    ASSERT_NE(button, nullptr);
    const Pixels rest = testing_support::CaptureWindow(button);
    // As Tab would: the focus moves, and from then on it shows.
    ::SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Pixels focused = testing_support::CaptureWindow(button);
    ASSERT_EQ(focused.width, rest.width);
    const int line = ScaleToDpi(1, WindowDpi(d));
    ASSERT_EQ(line, 2);
    const int middle = focused.height / 2;
    for (int x = 0; x < line; ++x) EXPECT_EQ(focused.At(x, middle), RGB(24, 24, 24)) << x;
    for (int x = line; x < 2 * line; ++x) EXPECT_EQ(focused.At(x, middle), RGB(255, 255, 255)) << x;
    int changedInside = 0;
    for (int y = 2 * line; y < focused.height - 2 * line; ++y)
      for (int x = 2 * line; x < focused.width - 2 * line; ++x)
        if (focused.At(x, y) != rest.At(x, y)) ++changedInside;
    EXPECT_EQ(changedInside, 0);
  });
}

TEST(DpiPanel, ALanguageModulesCaptionAndCancelAreIts150PercentPictures) {
  HMODULE german = ::LoadLibraryA("sombrel_de.dll");
  ASSERT_NE(german, nullptr);
  RunPanel(
      nullptr, kThree,
      [&](CSelShutdownDlg&, HWND d) {
        const Pixels shot = testing_support::CaptureWindow(d);
        const RECT cancel = ChildRect(d, static_cast<int>(kCancel));
        const struct {
          const char* name;
          int id, rows;
          POINT at;
        } pictures[] = {{"caption", IDP_CAPTION_150, 1, POINT{0, 0}},
                        {"Cancel", IDP_CANCEL_150, 3, POINT{cancel.left, cancel.top}}};
        for (const auto& p : pictures) {
          SCOPED_TRACE(p.name);
          const panel_test::PictureLooks own = panel_test::LooksOf(german, p.id, p.rows);
          const panel_test::PictureLooks english = panel_test::LooksOf(PluginModule(), p.id, p.rows);
          ASSERT_GT(own.width, 0);
          EXPECT_EQ(panel_test::Fitting(shot, p.at, own), own.overBlack.size()) << "the German drawing itself";
          EXPECT_LT(panel_test::Fitting(shot, p.at, english) + 40, english.overBlack.size()) << "not the English";
        }
      },
      3, german);
  ::FreeLibrary(german);
}

// ---------------------------------------------------------------- labels

TEST(DpiPanel, LabelsAreInTheScaledFontAndFitTheirRectangles) {
  RunPanel(nullptr, kActionFlags, [&](CSelShutdownDlg& panel, HWND d) {
    const CSkin& skin = panel.skin();
    EXPECT_EQ(skin.dpi(), 144u);
    UniqueFont font = CSkin::CreateLabelFont(144);
    LOGFONTA described{};
    ASSERT_TRUE(::GetObjectA(font.get(), sizeof(described), &described));
    EXPECT_EQ(described.lfHeight, -18) << "9 points at 144 DPI";
    WindowDc dc(d);
    SelectionScope selected(dc.get(), font.get());
    const SIZE client = ClientSize(d);
    const Pixels shot = testing_support::CaptureWindow(d);
    int labels = 0;
    for (const DWORD action : kButtons) {
      if (action == kCancel) continue;
      SCOPED_TRACE(action);
      const SkinButton* button = skin.FindButton(action);
      ASSERT_NE(button, nullptr);
      const RECT& r = button->labelRect;
      ASSERT_FALSE(::IsRectEmpty(&r));
      ++labels;
      char text[256] = "";
      const int length = ::LoadStringA(PluginModule(), FindActionRow(action)->labelId, text, sizeof(text));
      SIZE extent{};
      ASSERT_TRUE(::GetTextExtentPoint32A(dc.get(), text, length, &extent));
      EXPECT_LE(extent.cx, Width(r)) << text << " is wider than its rectangle";
      EXPECT_LE(extent.cy, Height(r)) << text << " is taller than its rectangle";
      EXPECT_GE(Height(r), 20) << "a label as tall as 18-pixel text";
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.cx && r.bottom <= client.cy) << "inside the panel";
      // White ink inside, none just outside its ends.
      int ink = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ink += GetGValue(shot.At(x, y)) > 230 && GetBValue(shot.At(x, y)) > 230;
      EXPECT_GT(ink, 40) << text << " is drawn";
    }
    EXPECT_EQ(labels, 6);
  });
}

// ---------------------------------------------------------------- the tip

TEST(DpiPanel, TheTipsAnchorPointsAtTheCursor) {
  ASSERT_TRUE(testing_support::ParkCursor());
  CSelShutdownDlg panel;
  panel.SetActions(kThree);
  POINT cursor{};
  RECT rect{};
  UniqueRegion region(::CreateRectRgn(0, 0, 0, 0));
  bool open = false;
  int placement = -1;
  UINT dpi = 0;
  int movedAt = -1;
  // Step by step on the panel's own loop: move onto Restart, wait for its
  // tip (half a second at rest), look at it.
  DialogDriver driver([&](int tick) {
    HWND d = FindThreadDialog();
    if (!d || tick < 3) return false;
    CRichToolTip* tip = panel.toolTip();
    if (movedAt < 0) {
      HWND button = ::GetDlgItem(d, static_cast<int>(kRestart));
      if (!button || !tip) return true;
      cursor = testing_support::CentreOf(button);
      testing_support::MoveCursor(cursor);
      movedAt = tick;
      return false;
    }
    if (!(tip->IsOpen() && tip->shownTool() >= 0) && tick < movedAt + 60) return false;
    open = tip->IsOpen() && tip->shownTool() >= 0;
    if (open) {
      dpi = tip->dpi();
      placement = tip->placement();
      ::GetWindowRect(tip->window(), &rect);
      ::GetWindowRgn(tip->window(), region.get());
    }
    EXPECT_TRUE(testing_support::ParkCursor());
    testing_support::PressKey(d, VK_ESCAPE);
    return true;
  });
  panel.DoModal(nullptr, PluginModule());
  ASSERT_FALSE(driver.timedOut());
  ASSERT_TRUE(open) << "the tip opened";
  EXPECT_EQ(dpi, 144u);
  const POINT apex{cursor.x - rect.left, cursor.y - rect.top};
  const int inward = TipExtendsLeft(placement) ? -1 : 1;
  const bool above = TipAbove(placement);
  const int y = above ? apex.y - 4 : apex.y + 4;
  EXPECT_TRUE(::PtInRegion(region.get(), apex.x + inward, y)) << "the anchor, just beside the cursor";
  EXPECT_FALSE(::PtInRegion(region.get(), apex.x - 3 * inward, y)) << "nothing on the cursor's other side";
  EXPECT_EQ(apex.y, above ? Height(rect) - 2 : 0) << "the apex is the cursor";
}

}  // namespace
