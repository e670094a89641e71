// A skin at another DPI than 96: file skins' pictures scaled (or their @2x
// pictures taken) and their points with them, the built-in layout between
// the drawn scales, and a skin loaded for one DPI laid out for another.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "panel/panel_fixture.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using namespace panel_test::colours;
using panel_test::Height;
using panel_test::Solid;
using panel_test::TempSkin;
using panel_test::Width;
using testing_support::Canvas;

namespace {

// The colour of the middle of the action's normal row, drawn at its size.
COLORREF RowColour(const CSkin& skin, DWORD action) {
  RECT r{};
  // A missing button gives CLR_INVALID, which no opaque colour equals, so the comparison is made
  // against a value that cannot pass for a drawn one.
  if (!skin.GetButtonRect(action, &r)) return CLR_INVALID;
  Canvas canvas(Width(r), Height(r), RGB(0, 0, 0));
  skin.DrawButtonRow(canvas.dc(), action, kStateNormal, RECT{0, 0, Width(r), Height(r)});
  // The middle is far from the edges, where scaling may mix in other colours.
  return canvas.At(Width(r) / 2, Height(r) / 2);
}

// One set of files at one DPI. The plain picture is red and the doubled one blue, so the colour
// tells which was taken even where both would give the same size.
struct DoubledCase {
  const char* name;
  UINT dpi;
  bool writeDoubled;     // turnoff@2x.png beside turnoff.png
  bool doubledIsBroken;  // and it is no picture
  COLORREF colour;       // which of them shows
  // Expected pixels. A strip holds three rows, so the plain 10 by 30 picture is a 10 by 10 button.
  // At 144 DPI it grows by 1.5 to 15 by 15 and its point 8,6 moves to 12,9. The doubled picture's
  // 20 by 20 row shrinks by 144/192 to the same 15 by 15.
  LONG left, top, width, height;
};

class DoubledPictures : public ::testing::TestWithParam<DoubledCase> {};

TEST_P(DoubledPictures, AreTakenBeyond96DpiAndPointsScaleWithThePictures) {
  const DoubledCase& c = GetParam();
  TempSkin folder(std::string("Doubled") + c.name);
  folder.WritePng("bg.png", Solid(100, 60, kBlack));
  folder.WritePng("turnoff.png", Solid(10, 30, kRed));
  if (c.writeDoubled) {
    if (c.doubledIsBroken) {
      folder.WriteFile("turnoff@2x.png", "not a picture");
    } else {
      folder.WritePng("turnoff@2x.png", Solid(20, 60, kBlue));
    }
  }
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nTurnOff=turnoff.png\r\n[points]\r\nTurnOff=8,6\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str(), c.dpi);
  ASSERT_FALSE(skin.isBuiltIn());
  EXPECT_EQ(skin.dpi(), c.dpi);
  SIZE size{};
  Canvas canvas(10, 10);
  // The DPI is the one given to Load, so this lays out the pictures as first loaded. The change of
  // DPI has its own test below.
  skin.Layout(canvas.dc(), PluginModule(), kTurnOff, &size, c.dpi);
  EXPECT_EQ(size.cx, ScaleToDpi(100, c.dpi)) << "the background scales too";
  EXPECT_EQ(size.cy, ScaleToDpi(60, c.dpi));
  RECT r{};
  ASSERT_TRUE(skin.GetButtonRect(kTurnOff, &r));
  EXPECT_EQ(r.left, c.left);
  EXPECT_EQ(r.top, c.top);
  EXPECT_EQ(Width(r), c.width);
  EXPECT_EQ(Height(r), c.height);
  EXPECT_TRUE(testing_support::Near(RowColour(skin, kTurnOff), c.colour, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubledPictures,
    ::testing::Values(
        DoubledCase{"At96ThePlainOne", 96, true, false, RGB(255, 0, 0), 8, 6, 10, 10},
        DoubledCase{"At144TheDoubledOneReduced", 144, true, false, RGB(0, 0, 255), 12, 9, 15, 15},
        DoubledCase{"At192TheDoubledOneAsItIs", 192, true, false, RGB(0, 0, 255), 16, 12, 20, 20},
        DoubledCase{"At288TheDoubledOneEnlarged", 288, true, false, RGB(0, 0, 255), 24, 18, 30, 30},
        DoubledCase{"At144WithoutOneThePlainOneEnlarged", 144, false, false, RGB(255, 0, 0), 12, 9, 15, 15},
        DoubledCase{"At144ABrokenOneGivesThePlainOne", 144, true, true, RGB(255, 0, 0), 12, 9, 15, 15}),
    [](const ::testing::TestParamInfo<DoubledCase>& info) { return std::string(info.param.name); });

TEST(SkinDpi, PointsFarOutSaturateAtEveryDpi) {
  TempSkin folder("FarOut");
  folder.WritePng("bg.png", Solid(20, 20, kBlack));
  folder.WritePng("b.png", Solid(4, 6, kGreen));
  folder.WriteIni(
      "[images]\r\nBackGround=bg.png\r\nCancel=b.png\r\n[points]\r\nCancel=99999999999999999999,1500000000\r\n");
  CSkin skin;
  // The two coordinates overflow at different steps. The first is too large for an int as soon as
  // it is read. The second fits, and passes 2147483647 only when scaled: 1500000000 * 1.5 is
  // 2250000000.
  skin.Load(folder.skinPath().c_str(), 144);
  RECT r{};
  ASSERT_TRUE(skin.GetButtonRect(kCancel, &r));
  EXPECT_EQ(r.left, INT_MAX);
  EXPECT_EQ(r.right, INT_MAX) << "no overflow past the far edge";
  EXPECT_EQ(r.top, INT_MAX) << "1.5 times 1500000000 does not fit";
}

TEST(SkinDpi, ASkinLoadedForOneDpiIsLoadedAgainWhenLaidOutForAnother) {
  TempSkin folder("Relaid");
  folder.WritePng("bg.png", Solid(40, 20, kBlack));
  folder.WritePng("b.png", Solid(8, 12, kGreen));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nLogOff=b.png\r\n[points]\r\nLogOff=4,2\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  Canvas canvas(10, 10);
  SIZE size{};
  // 192 is twice 96, so everything doubles: the 40 by 20 background to 80 by 40, the point 4,2 to
  // 8,4, and the 8 by 4 row of the 8 by 12 strip to 16 by 8.
  skin.Layout(canvas.dc(), PluginModule(), kLogOff, &size, 192);
  EXPECT_EQ(skin.dpi(), 192u);
  EXPECT_EQ(size.cx, 80);
  EXPECT_EQ(size.cy, 40);
  RECT r{};
  ASSERT_TRUE(skin.GetButtonRect(kLogOff, &r));
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(Width(r), 16);
  EXPECT_EQ(Height(r), 8);
  EXPECT_FALSE(skin.isBuiltIn());
}

TEST(SkinDpi, TheBuiltInSkinBetweenItsDrawnScales) {
  // 120 DPI (125 %): the 150 % drawings reduced; 96 and 144 as they are.
  const struct {
    UINT dpi;
    // The 120 DPI figures show which drawing is used: the 144 DPI Cancel reduced is 110 * 120 /
    // 144 = 91.7, so 92, where enlarging the 96 DPI one would give 73 * 1.25 = 91.25, so 91. The
    // 192 DPI figures are exactly twice those at 96.
    LONG icon, cancelWidth, cancelHeight, panelHeight;
  } cases[] = {{96, 32, 73, 21, 198}, {120, 40, 92, 27, 248}, {144, 48, 110, 32, 297}, {192, 64, 146, 42, 396}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    CSkin skin;
    Canvas canvas(10, 10);
    SIZE size{};
    skin.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff | kRestart, &size, c.dpi);
    EXPECT_EQ(skin.dpi(), c.dpi);
    EXPECT_EQ(size.cy, c.panelHeight);
    RECT icon{}, cancel{};
    ASSERT_TRUE(skin.GetButtonRect(kTurnOff, &icon));
    ASSERT_TRUE(skin.GetButtonRect(kCancel, &cancel));
    EXPECT_EQ(Width(icon), c.icon);
    EXPECT_EQ(Height(icon), c.icon);
    EXPECT_EQ(Width(cancel), c.cancelWidth);
    EXPECT_EQ(Height(cancel), c.cancelHeight);
    // Measured from the panel's right and bottom edges, so a size and a position rounded apart
    // from each other would show here. At 144 DPI it is 15.
    const LONG margin = ScaleToDpi(10, c.dpi);
    EXPECT_EQ(cancel.right, size.cx - margin) << "Cancel keeps its scaled margin";
    EXPECT_EQ(cancel.bottom, size.cy - margin);
  }
}

}  // namespace
