// The skin model: the [points] reader, the built-in layout, and what the
// draw calls put at telling pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "panel/panel_fixture.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using panel_test::Band;
using panel_test::CountButtons;
using panel_test::Height;
using panel_test::Width;
using namespace panel_test::colours;
using panel_test::Bands;
using panel_test::Solid;
using panel_test::TempSkin;
using testing_support::Canvas;
using testing_support::Near;

namespace {


// ---------------------------------------------------------------- [points]

struct PointCase {
  const char* name;
  const char* text;
  int x, y;
};

class ParsePointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ParsePointTest, ReadsTheFirstTwoDigitRuns) {
  const PointCase& c = GetParam();
  int x = -1, y = -1;
  CSkin::ParsePoint(c.text, &x, &y);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
}

const std::string kSixtyDigits(60, '9');
const std::string kSixtyDigitsThenSeven = kSixtyDigits + ",7";

INSTANTIATE_TEST_SUITE_P(
    Points, ParsePointTest,
    ::testing::Values(PointCase{"Comma", "12,34", 12, 34}, PointCase{"Space", "12 34", 12, 34},
                      PointCase{"Named", "x=12 y=34", 12, 34}, PointCase{"XOnly", "12", 12, 0},
                      PointCase{"Empty", "", 0, 0}, PointCase{"Null", nullptr, 0, 0},
                      PointCase{"SignsSeparate", "-5,7", 5, 7}, PointCase{"LeadingZeros", "007,08", 7, 8},
                      PointCase{"Saturates", "99999999999", INT_MAX, 0},
                      PointCase{"JustAboveMax", "2147483647,2147483648", INT_MAX, INT_MAX},
                      // The whole over-long run is x; its tail does not become y.
                      PointCase{"SixtyDigitRun", kSixtyDigitsThenSeven.c_str(), INT_MAX, 7},
                      PointCase{"HighBitCharacters", "\xB2\xB3" "5\xE9" "6", 5, 6}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- built-in arithmetic

struct RowCase {
  const char* name;
  int cellWidth, cellHeight, count;
  RECT row;
  SIZE panel;
};

class PlaceRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PlaceRowTest, CentresTheRowOrGrowsThePanel) {
  const RowCase& c = GetParam();
  BuiltInRow placed = PlaceBuiltInRow(SIZE{313, 198}, c.cellWidth, c.cellHeight, c.count);
  EXPECT_EQ(placed.row.left, c.row.left);
  EXPECT_EQ(placed.row.top, c.row.top);
  EXPECT_EQ(placed.row.right, c.row.right);
  EXPECT_EQ(placed.row.bottom, c.row.bottom);
  EXPECT_EQ(placed.panel.cx, c.panel.cx);
  EXPECT_EQ(placed.panel.cy, c.panel.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaceRowTest,
    ::testing::Values(
        RowCase{"ThreeFit", 60, 51, 3, {56, 75, 256, 126}, {313, 198}},
        // 203 wide: the half is truncated, the extra pixel goes right.
        RowCase{"OddWidth", 61, 51, 3, {55, 75, 258, 126}, {313, 198}},
        RowCase{"FillsTheBand", 273, 51, 1, {20, 75, 293, 126}, {313, 198}},
        RowCase{"OnePixelTooWide", 274, 51, 1, {20, 75, 294, 126}, {314, 198}},
        // 590 wide: starts at 20, the panel is bgW + rowW - 273.
        RowCase{"Wide", 90, 51, 6, {20, 75, 610, 126}, {630, 198}},
        RowCase{"CellOf110FitsTheBand", 40, 110, 2, {111, 45, 201, 155}, {313, 198}},
        RowCase{"CellOf111", 40, 111, 2, {111, 45, 201, 156}, {313, 199}},
        RowCase{"CellOf112MovesDown", 40, 112, 2, {111, 45, 201, 157}, {313, 200}},
        RowCase{"Tall", 40, 200, 2, {111, 45, 201, 245}, {313, 288}},
        RowCase{"NoCells", 60, 51, 0, {161, 75, 151, 126}, {313, 198}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- built-in layout

TEST(BuiltInLayout, ThreeActionsKeepTheBackgroundAndCentreTheRow) {
  Canvas canvas(313, 198);
  CSkin skin;
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff | kRestart | kAskConfirmation, &size);
  EXPECT_TRUE(skin.isBuiltIn());
  EXPECT_EQ(size.cx, 313);
  EXPECT_EQ(size.cy, 198);
  ASSERT_EQ(CountButtons(skin), 4);

  // Column order, then Cancel.
  EXPECT_EQ(skin.button(0).action, static_cast<DWORD>(kLogOff));
  EXPECT_EQ(skin.button(1).action, static_cast<DWORD>(kTurnOff));
  EXPECT_EQ(skin.button(2).action, static_cast<DWORD>(kRestart));
  EXPECT_EQ(skin.button(3).action, static_cast<DWORD>(kCancel));

  const SkinButton& first = skin.button(0);
  const SkinButton& last = skin.button(2);
  const int cellWidth = Width(first.labelRect);
  const int cellHeight = first.labelRect.bottom - first.rect.top;
  // At least 10 pixels between cells, more where two labels would nearly
  // meet; the same between every two.
  const int gap = skin.button(1).labelRect.left - first.labelRect.right;
  EXPECT_GE(gap, 10);
  EXPECT_NEAR((first.labelRect.left + last.labelRect.right) / 2.0, 156.0, 1.0);
  EXPECT_EQ(first.rect.top, 100 - cellHeight / 2);
  for (int i = 0; i < 3; ++i) {
    const SkinButton& b = skin.button(i);
    EXPECT_EQ(Width(b.rect), 32);
    EXPECT_EQ(Height(b.rect), 32);
    EXPECT_EQ(b.rect.top, first.rect.top);
    EXPECT_EQ(b.labelRect.left, first.labelRect.left + i * (cellWidth + gap));
    EXPECT_EQ(Width(b.labelRect), cellWidth);
    EXPECT_EQ(b.labelRect.bottom, first.labelRect.bottom);
    EXPECT_EQ(b.rect.left, b.labelRect.left + cellWidth / 2 - 16) << "icon centred over its label";
    EXPECT_EQ(cellHeight, 32 + Height(b.labelRect) + 5);
  }
  RECT cancel{};
  ASSERT_TRUE(skin.GetButtonRect(kCancel, &cancel));
  EXPECT_EQ(cancel.left, 313 - 73 - 10);
  EXPECT_EQ(cancel.top, 198 - 21 - 10);
  EXPECT_EQ(cancel.right, 313 - 10);
  EXPECT_EQ(cancel.bottom, 198 - 10);
  EXPECT_FALSE(skin.GetButtonRect(kHibernate, &cancel));
  EXPECT_FALSE(skin.GetButtonRect(0, &cancel)) << "an unused record is not a button";
}

TEST(BuiltInLayout, LongLabelsWidenThePanelAndCancelFollowsTheEdge) {
  HMODULE labels = ::LoadLibraryA("panel_labels.dll");
  ASSERT_NE(labels, nullptr);
  Canvas canvas(800, 300);
  CSkin skin;
  SIZE size{};
  skin.Layout(canvas.dc(), labels, kLogOff | kRestart, &size);
  const SkinButton* logOff = skin.FindButton(kLogOff);
  const SkinButton* restart = skin.FindButton(kRestart);
  ASSERT_TRUE(logOff && restart);
  const int rowWidth = restart->labelRect.right - logOff->labelRect.left;
  ASSERT_GT(rowWidth, 273) << "the module's label is meant to overflow the band";
  EXPECT_EQ(logOff->labelRect.left, 20);
  EXPECT_EQ(size.cx, 313 + rowWidth - 273);
  EXPECT_EQ(size.cy, 198);
  // The cell is as wide as the widest label, which comes from the module.
  SIZE extent{};
  {
    UniqueFont font = CSkin::CreateLabelFont();
    SelectionScope selected(canvas.dc(), font.get());
    const char text[] = "Log off and leave the computer running";
    ::GetTextExtentPoint32A(canvas.dc(), text, sizeof(text) - 1, &extent);
  }
  EXPECT_EQ(Width(logOff->labelRect), extent.cx);
  RECT cancel{};
  ASSERT_TRUE(skin.GetButtonRect(kCancel, &cancel));
  EXPECT_EQ(cancel.right, size.cx - 10);
  EXPECT_EQ(cancel.bottom, size.cy - 10);

  // The background is stretched to the grown panel: its far edge is drawn.
  skin.DrawBackground(canvas.dc(), RECT{0, 0, size.cx, size.cy});
  EXPECT_FALSE(Near(canvas.At(size.cx - 1, 100), RGB(255, 255, 255), 8));
  EXPECT_TRUE(Near(canvas.At(size.cx, 100), RGB(255, 255, 255), 0));
  ::FreeLibrary(labels);
}

// Each label is centred in its cell, and the widest fills its cell: with
// few actions two neighbours may both be nearly as wide as the cell. What
// separates their words is kept at least a line of the label font.
TEST(BuiltInLayout, NeighbouringLabelsKeepALineHeightBetweenTheirWords) {
  struct Module {
    const char* name;
    HMODULE module;
  } modules[] = {{"the plug-in's own", PluginModule()},
                 {"German", ::LoadLibraryA("sombrel_de.dll")},
                 {"French", ::LoadLibraryA("sombrel_fr.dll")}};
  Canvas canvas(800, 300);
  for (const Module& m : modules) {
    ASSERT_NE(m.module, nullptr) << m.name;
    for (UINT dpi : {96u, 144u}) {
      UniqueFont font = CSkin::CreateLabelFont(dpi);
      SelectionScope selected(canvas.dc(), font.get());
      TEXTMETRICA metrics{};
      ASSERT_TRUE(::GetTextMetricsA(canvas.dc(), &metrics));
      // Every set of two actions or more.
      for (DWORD actions = 1; actions <= kActionFlags; ++actions) {
        if ((actions & ~kActionFlags) || (actions & (actions - 1)) == 0) continue;
        CSkin skin;
        SIZE size{};
        skin.Layout(canvas.dc(), m.module, actions, &size, dpi);
        int previousRight = INT_MIN;
        for (const ActionRow& row : kPanelOrder) {
          const SkinButton* button = skin.FindButton(row.flag);
          if (!button || ::IsRectEmpty(&button->labelRect)) continue;
          char text[256] = "";
          const int length = ::LoadStringA(m.module, row.labelId, text, sizeof(text));
          SIZE extent{};
          ::GetTextExtentPoint32A(canvas.dc(), text, length, &extent);
          const int left = button->labelRect.left + (Width(button->labelRect) - extent.cx) / 2;
          if (previousRight != INT_MIN) {
            EXPECT_GE(left - previousRight, metrics.tmHeight)
                << m.name << " at " << dpi << " DPI, actions 0x" << std::hex << actions << " before " << text;
          }
          previousRight = left + extent.cx;
        }
      }
    }
  }
  for (const Module& m : modules) {
    if (m.module && m.module != PluginModule()) ::FreeLibrary(m.module);
  }
}

TEST(BuiltInLayout, EachLayoutStartsAfresh) {
  Canvas canvas(600, 200);
  CSkin skin;
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kActionFlags, &size);
  EXPECT_EQ(CountButtons(skin), kPanelButtonCount);
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kHibernate, &size);
  EXPECT_EQ(CountButtons(skin), 3);
  EXPECT_EQ(skin.FindButton(kTurnOff), nullptr);
  EXPECT_EQ(size.cx, 313);
}

// ---------------------------------------------------------------- drawing

TEST(SkinDrawing, AFileSkinButtonShowsItsOwnPartOfTheBackgroundBeneath) {
  TempSkin folder("Beneath");
  // Left half red, right half green; the button sits in the green half.
  testing_support::Pixels background = Solid(40, 30, kRed);
  for (int y = 0; y < 30; ++y)
    for (int x = 20; x < 40; ++x) background.bgra[static_cast<size_t>(y) * 40 + x] = kGreen;
  folder.WritePng("bg.png", background);
  // Rows of 10: Normal transparent; Pressed opaque blue in its middle only.
  testing_support::Pixels strip = Solid(10, 30, 0);
  strip.bgra[static_cast<size_t>(15) * 10 + 5] = kBlue;
  folder.WritePng("strip.png", strip);
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nLogOff=strip.png\r\n[points]\r\nLogOff=25,5\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());

  Canvas normal(10, 10);
  skin.DrawButton(normal.dc(), kLogOff, kStateNormal, 0, 0);
  EXPECT_TRUE(Near(normal.At(0, 0), RGB(0, 255, 0), 2));
  EXPECT_TRUE(Near(normal.At(5, 5), RGB(0, 255, 0), 2));

  Canvas pressed(12, 12);
  skin.DrawButton(pressed.dc(), kLogOff, kStatePressed, 2, 2);
  EXPECT_TRUE(Near(pressed.At(7, 7), RGB(0, 0, 255), 2)) << "row 1 at the given corner";
  EXPECT_TRUE(Near(pressed.At(2, 2), RGB(0, 255, 0), 2));
  EXPECT_TRUE(Near(pressed.At(1, 1), RGB(255, 255, 255), 0)) << "nothing outside the button";

  Canvas none(10, 10);
  skin.DrawButton(none.dc(), kTurnOff, kStateNormal, 0, 0);
  skin.DrawButton(none.dc(), kLogOff, 3, 0, 0);
  skin.DrawLabel(none.dc(), kLogOff);
  EXPECT_TRUE(Near(none.At(5, 5), RGB(255, 255, 255), 0)) << "no record, no state 3, no label";
}

TEST(SkinDrawing, StripRowsDropTheRemainder) {
  TempSkin folder("Strip64");
  folder.WritePng("bg.png", Solid(50, 50, kRed));
  // 64 high: rows of 21, and the 64th line is never a row.
  folder.WritePng("strip.png", Bands(6, 64, {{0, 21, kRed}, {21, 42, kGreen}, {42, 63, kBlue}, {63, 64, kBlack}}));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nRestart=strip.png\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  RECT r{};
  ASSERT_TRUE(skin.GetButtonRect(kRestart, &r));
  EXPECT_EQ(Height(r), 21);

  const COLORREF rows[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (int state = kStateNormal; state <= kStateHot; ++state) {
    Canvas canvas(6, 30);
    skin.DrawButton(canvas.dc(), kRestart, state, 0, 0);
    EXPECT_TRUE(Near(canvas.At(3, 0), rows[state], 2)) << state;
    EXPECT_TRUE(Near(canvas.At(3, 20), rows[state], 2)) << state;
    EXPECT_TRUE(Near(canvas.At(3, 21), RGB(255, 255, 255), 0)) << state;
  }
}

TEST(SkinDrawing, TheBuiltInSkinDrawsNothingBelowItsIcons) {
  Canvas canvas(32, 32);
  CSkin skin;
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kRestart, &size);
  skin.DrawButton(canvas.dc(), kRestart, kStateNormal, 0, 0);
  EXPECT_TRUE(Near(canvas.At(0, 0), RGB(255, 255, 255), 0)) << "the round icon's corner stays clear";
  EXPECT_FALSE(Near(canvas.At(16, 16), RGB(255, 255, 255), 40));
}

TEST(SkinDrawing, LabelsAreWhiteAndCentredInTheirRectangles) {
  Canvas canvas(313, 198, RGB(0, 0, 0));
  CSkin skin;
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff | kRestart, &size);
  skin.DrawLabel(canvas.dc(), kTurnOff);
  skin.DrawLabel(canvas.dc(), kHibernate);  // not laid out: nothing

  const RECT label = skin.FindButton(kTurnOff)->labelRect;
  RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int outside = 0;
  for (int y = 0; y < 198; ++y) {
    for (int x = 0; x < 313; ++x) {
      COLORREF c = canvas.At(x, y);
      if (GetRValue(c) < 128) continue;
      EXPECT_TRUE(Near(c, RGB(GetRValue(c), GetRValue(c), GetRValue(c)), 0)) << "grey-white ink only";
      POINT p{x, y};
      if (!::PtInRect(&label, p)) ++outside;
      ink.left = std::min<LONG>(ink.left, x);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.top = std::min<LONG>(ink.top, y);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  }
  EXPECT_EQ(outside, 0);
  ASSERT_LT(ink.left, ink.right);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, (label.left + label.right) / 2.0, 1.5);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (label.top + label.bottom) / 2.0, 3.0);
  EXPECT_GE(Width(ink), Width(label) - 2) << "the widest label fills its cell";
}

TEST(SkinDrawing, TheBuiltInBackgroundAddsCaptionAndLogo) {
  const RECT panel{0, 0, 400, 198};
  Canvas plain(400, 198);
  CImage background;
  ASSERT_TRUE(background.LoadPngResource(PluginModule(), IDP_BACKGROUND));
  background.DrawAlphaRect(plain.dc(), panel);

  Canvas drawn(400, 198);
  CSkin skin;
  SIZE size{};
  skin.Layout(drawn.dc(), PluginModule(), kLogOff | kTurnOff, &size);
  skin.DrawBackground(drawn.dc(), panel);

  auto differs = [&](int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (!Near(plain.At(x, y), drawn.At(x, y), 4)) return true;
    return false;
  };
  EXPECT_TRUE(differs(0, 0, 187, 38)) << "caption at the top-left";
  EXPECT_TRUE(differs(400 - 48, 0, 400, 40)) << "logo at the top-right of the rectangle";
  EXPECT_FALSE(differs(190, 45, 340, 198)) << "below them only the background";
  EXPECT_FALSE(differs(187, 0, 400 - 48, 40)) << "nothing between them";
}

TEST(SkinDrawing, AFileSkinBackgroundHasNoCaptionOrLogo) {
  TempSkin folder("PlainBackground");
  folder.WritePng("bg.png", Solid(60, 40, kRed));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  Canvas canvas(60, 40);
  skin.DrawBackground(canvas.dc(), RECT{0, 0, 60, 40});
  for (POINT p : {POINT{0, 0}, POINT{30, 5}, POINT{59, 0}, POINT{59, 39}})
    EXPECT_TRUE(Near(canvas.At(p.x, p.y), RGB(255, 0, 0), 2)) << p.x << "," << p.y;
}

}  // namespace
