// How an opened tip looks: where it goes beside the cursor (flipping at the
// monitor's edges), its shape (body, anchor, corners, shadow) and its paint.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "support/dialog_driver.h"
#include "support/screen.h"
#include "tooltip/rich_tooltip.h"
#include "tooltip/draw_markup.h"
#include "tooltip/tip_placement.h"
#include "tooltip/tooltip_harness.h"
#include "ui/handle.h"

using namespace sombrel;
using testing_support::Near;
using tooltip_test::CentreOf;
using tooltip_test::kFarAway;
using tooltip_test::kTurnOffTip;
using tooltip_test::MoveCursor;
using tooltip_test::PumpUntil;
using tooltip_test::ToolHost;

namespace {

// ---------------------------------------------------------------- placement arithmetic

struct PlaceCase {
  const char* name;
  // The rectangle and the anchor point share one coordinate space, and bounds need not start at
  // zero: the second monitor's case begins at x 1024.
  RECT bounds;
  POINT anchor;
  // The placement asked for: 0 is above and left, 1 above and right, 2 below and left, 3 below and
  // right. Left and right say which way the body extends from the anchor.
  int width, height, placement;
  RECT expected;
  // Differs from placement where an edge forced a flip, and where the placement asked for was not
  // one of 0 to 3.
  int expectedPlacement;
};

class PlaceTipTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTipTest, FitsOrFlips) {
  const PlaceCase& c = GetParam();
  // A mutable copy, because PlaceTipRect reads the wanted placement through the pointer and writes
  // back the one it settled on.
  int placement = c.placement;
  // The 16 is the anchor's distance from the body's side. With the anchor at x 200 and a width of
  // 100, extending right gives 200 - 16 = 184 to 284, and extending left gives 116 to 200 + 16 =
  // 216.
  const RECT r = PlaceTipRect(c.anchor, c.width, c.height, c.bounds, 16, &placement);
  EXPECT_EQ(placement, c.expectedPlacement);
  EXPECT_EQ(r.left, c.expected.left);
  EXPECT_EQ(r.top, c.expected.top);
  EXPECT_EQ(r.right, c.expected.right);
  EXPECT_EQ(r.bottom, c.expected.bottom);
}

// Fixed bounds for the arithmetic, so these cases do not depend on the monitor the tests run on.
constexpr RECT kScreen{0, 0, 1024, 768};

// A side that does not fit is swapped first and pushed inside the bounds second. At y 30 a height
// of 50 would start at -20, so 1 becomes 3. At x 10 with placement 0 the left edge would be -74;
// flipped it is -6, then pushed to 0. At x 1020 extending left ends at 1036, which is only shifted
// to 1024, with no flip. A tip too big for both sides ends up flipped and starting at the
// monitor's left or top.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceTipTest,
    ::testing::Values(
        PlaceCase{"AboveRight", kScreen, {200, 400}, 100, 50, 1, {184, 350, 284, 400}, 1},
        PlaceCase{"AboveLeft", kScreen, {200, 400}, 100, 50, 0, {116, 350, 216, 400}, 0},
        PlaceCase{"BelowRight", kScreen, {200, 400}, 100, 50, 3, {184, 400, 284, 450}, 3},
        PlaceCase{"NearTheTopGoesBelow", kScreen, {200, 30}, 100, 50, 1, {184, 30, 284, 80}, 3},
        PlaceCase{"NearTheBottomGoesAbove", kScreen, {200, 740}, 100, 50, 3, {184, 690, 284, 740}, 1},
        PlaceCase{"NearTheRightExtendsLeft", kScreen, {1000, 400}, 100, 50, 1, {916, 350, 1016, 400}, 0},
        PlaceCase{"NearTheRightEdgeItselfStopsAtIt", kScreen, {1020, 400}, 100, 50, 0, {924, 350, 1024, 400}, 0},
        PlaceCase{"NearTheLeftIsPushedInFromTheEdge", kScreen, {10, 400}, 100, 50, 0, {0, 350, 100, 400}, 1},
        PlaceCase{"TopRightCornerGoesBelowLeft", kScreen, {1000, 30}, 100, 50, 1, {916, 30, 1016, 80}, 2},
        PlaceCase{"WiderThanTheMonitorStartsAtItsLeft", kScreen, {500, 400}, 2000, 50, 1, {0, 350, 2000, 400}, 0},
        PlaceCase{"TallerThanTheMonitorStartsAtItsTop", kScreen, {500, 400}, 100, 1000, 1, {484, 0, 584, 1000}, 3},
        PlaceCase{"ASecondMonitor", {1024, 0, 2048, 768}, {1030, 400}, 100, 50, 0, {1024, 350, 1124, 400}, 1},
        PlaceCase{"AnInvalidPlacementActsAsBelowRight", kScreen, {200, 400}, 100, 50, 9, {184, 400, 284, 450}, 3}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- opened tips

// A host, one tool with the long text, and the cursor resting on it.
class OpenTip {
 public:
  // Does all the work of opening: when it returns, the tip is either open and painted or has timed
  // out, and its rectangle and region are copied for the accessors. The default text is the long
  // one, which wraps.
  OpenTip(POINT parentAt, SIZE parentSize, const RECT& tool,
          const std::function<void(CRichToolTip&)>& configure = nullptr, const char* text = kTurnOffTip,
          HICON icon = nullptr)
      : host_(parentAt.x, parentAt.y, parentSize.cx, parentSize.cy) {
    // The cursor leaves first, so that a tool window created under it does not start a delay
    // before the tip is configured.
    MoveCursor(kFarAway);
    tool_ = host_.AddToolWindow(tool);
    // Settings go in before the tool is added and the cursor arrives, so the tip is laid out with
    // them from the start.
    if (configure) configure(host_.tip());
    host_.tip().AddTip(tool_, CCountedString(text), icon, nullptr, 0);
    testing_support::PumpMessages(30);
    cursor_ = CentreOf(tool_);
    MoveCursor(cursor_);
    // Tool 0 is the one tool added above. On a timeout the constructor still carries on, so tests
    // must assert open() before they trust the measurements.
    open_ = PumpUntil([&] { return tip().IsOpen() && tip().shownTool() == 0; }, 1500);
    ::GetWindowRect(tip().window(), &rect_);
    // GetWindowRgn copies into a region that must already exist, so an empty one is made for it to
    // fill.
    region_.reset(::CreateRectRgn(0, 0, 0, 0));
    // ERROR is also what a window without a region gives, so hasRegion() tells a shaped tip from a
    // plain rectangle.
    hasRegion_ = ::GetWindowRgn(tip().window(), region_.get()) != ERROR;
    // Let every window finish painting before the screen is read.
    testing_support::PumpMessages(100);
  }
  // Runs before the members are destroyed, so the cursor is off the tool while the host still
  // exists, and the next test starts from the same place.
  ~OpenTip() { MoveCursor(kFarAway); }

  CRichToolTip& tip() { return host_.tip(); }
  bool open() const { return open_; }
  bool hasRegion() const { return hasRegion_; }
  POINT cursor() const { return cursor_; }
  const RECT& rect() const { return rect_; }
  int width() const { return rect_.right - rect_.left; }
  int height() const { return rect_.bottom - rect_.top; }
  // In the tip's client (= window) coordinates.
  bool InRegion(int x, int y) const { return ::PtInRegion(region_.get(), x, y) != 0; }
  // The tip of the anchor is expected exactly at the cursor, so this is the cursor's screen
  // position made relative to the window's corner.
  POINT Apex() const { return POINT{cursor_.x - rect_.left, cursor_.y - rect_.top}; }

 private:
  ToolHost host_;
  HWND tool_ = nullptr;
  POINT cursor_{};
  bool open_ = false;
  bool hasRegion_ = false;
  RECT rect_{};
  // A private copy of the window's region; it stays valid whatever the tip does to its own.
  UniqueRegion region_;
};

struct PlacementCase {
  const char* name;
  POINT parentAt;
  SIZE parentSize;
  RECT tool;
  int placement;
};

class TipPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Derives the expected size and shape from the measured text alone, then probes single points of
// the region and of the screen, so it holds for whatever font the system supplies.
TEST_P(TipPlacementTest, TheAnchorPointsAtTheCursorFromTheBodysSide) {
  const PlacementCase& c = GetParam();
  OpenTip t(c.parentAt, c.parentSize, c.tool);
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(t.hasRegion());
  EXPECT_EQ(t.tip().placement(), c.placement);
  const SIZE text = t.tip().textSize();
  ASSERT_GT(text.cx, 100);
  EXPECT_LE(text.cx, 300) << "wrapped at maxTextWidth";
  // Two margins of 12 and 2 pixels over make 26. The height adds the anchor's 16 to the same sum,
  // which makes 42.
  EXPECT_EQ(t.width(), text.cx + 26) << "margins 12 and 2 pixels";
  EXPECT_EQ(t.height(), text.cy + 42) << "margins 12, anchor 16 and 2 pixels";

  const bool above = c.placement == 0 || c.placement == 1;
  const bool right = c.placement == 1 || c.placement == 3;
  const POINT apex = t.Apex();
  // A body extending right has the apex 16 from its left side. One extending left mirrors that
  // from its right side, which lies 2 pixels short of the window's width.
  EXPECT_EQ(apex.x, right ? 16 : t.width() - 2 - 16) << "anchor offset from the body's side";
  EXPECT_EQ(apex.y, above ? t.height() - 2 : 0);

  // The anchor's vertical side runs straight from the cursor to the body;
  // the triangle lies on the body's side of it.
  const int inward = right ? 1 : -1;
  // A row 4 pixels from the apex towards the body, where the triangle is still narrow: 1 pixel
  // inward must be inside it, 8 inward already past the slanted side.
  const int y = above ? apex.y - 4 : apex.y + 4;
  EXPECT_TRUE(t.InRegion(apex.x + inward, y)) << "inside the anchor";
  EXPECT_FALSE(t.InRegion(apex.x - 3 * inward, y)) << "beyond the anchor's straight side";
  EXPECT_FALSE(t.InRegion(apex.x + 8 * inward, y)) << "beyond its slanted side";
  // The body is the window less the 2 extra pixels and the anchor's 16. Below the cursor the
  // anchor comes first, so the body starts 16 down.
  const int bodyMiddle = above ? (t.height() - 2 - 16) / 2 : 16 + (t.height() - 2 - 16) / 2;
  EXPECT_TRUE(t.InRegion(t.width() / 2, bodyMiddle)) << "the body";
  // The same row as the anchor probes, but at the middle of the width, far from an apex that sits
  // 16 from the side.
  EXPECT_FALSE(t.InRegion(t.width() / 2, above ? t.height() - 6 : 4)) << "no body beside the anchor";

  // On the screen: the tip's pixels inside the anchor, the tool beside it.
  const testing_support::Pixels screen = testing_support::CaptureScreen(t.rect());
  ASSERT_FALSE(screen.empty());
  EXPECT_FALSE(Near(screen.At(apex.x + inward, y), tooltip_test::kToolColour, 12));
  // Outside the region the window covers nothing, so the tool must show through here. The point is
  // only a few pixels from the tool's centre and so still over it.
  EXPECT_TRUE(Near(screen.At(apex.x - 3 * inward, y), tooltip_test::kToolColour, 12));
  // Six pixels in is half of the 12 pixel margin: past the border, and with no text to disturb the
  // colour.
  EXPECT_TRUE(Near(screen.At(6, bodyMiddle), ::GetSysColor(COLOR_INFOBK), 12)) << "the body's margin";
}

// The parent is moved around the screen to force each flip. With its top at 0 the tool's middle is
// about 35 down, less than the 42 pixels a tip needs before its text, so the tip must go below.
// The two parents at x 724 put the cursor too near the right edge of a 1024 wide screen for the
// body to extend right.
INSTANTIATE_TEST_SUITE_P(
    Screen, TipPlacementTest,
    ::testing::Values(PlacementCase{"AboveRight", {100, 300}, {500, 250}, {20, 100, 140, 160}, 1},
                      PlacementCase{"BelowNearTheTop", {100, 0}, {500, 250}, {20, 5, 140, 65}, 3},
                      PlacementCase{"LeftNearTheRightEdge", {724, 300}, {300, 250}, {180, 100, 290, 160}, 0},
                      PlacementCase{"BelowLeftInTheTopRightCorner", {724, 0}, {300, 250}, {180, 5, 290, 65}, 2}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct CornerCase {
  const char* name;
  uint32_t styles;
  bool cornerInside;
};

class TipCornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(TipCornerTest, RoundedOrSquareBodyCorners) {
  const CornerCase& c = GetParam();
  // Clearing every bit while setting c.styles leaves exactly c.styles, since bits being set win
  // over bits being cleared. The two cases differ in bit 0x04, which rounds the corners.
  OpenTip t({100, 300}, {500, 250}, {20, 100, 140, 160},
            [&](CRichToolTip& tip) { tip.ChangeStyles(c.styles, 0xFFFFFFFFu); });
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(t.hasRegion());
  const int right = t.width() - 2;  // the body's region reaches its rectangle's right edge
  const int bottom = t.height() - 2 - 16;
  EXPECT_EQ(t.InRegion(0, 0), c.cornerInside);
  EXPECT_EQ(t.InRegion(right, 0), c.cornerInside);
  EXPECT_EQ(t.InRegion(right, bottom), c.cornerInside);
  // Far enough from the corner to be inside the body whether it is rounded or square.
  EXPECT_TRUE(t.InRegion(8, 8));
  EXPECT_TRUE(t.InRegion(t.width() / 2, 0)) << "the top edge between the corners";
  EXPECT_FALSE(t.InRegion(right + 1, 8)) << "nothing past the body";
}

INSTANTIATE_TEST_SUITE_P(Styles, TipCornerTest,
                         ::testing::Values(CornerCase{"Rounded", 0x105, false}, CornerCase{"Square", 0x101, true}),
                         [](const ::testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

struct IconCase {
  const char* name;
  // Empty for the icon-only case, which must open a tip all the same.
  const char* text;
};

class TipIconTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(TipIconTest, AnIconSitsLeftOfTheTextAndSizesTheTip) {
  const IconCase& c = GetParam();
  HICON icon = ::LoadIcon(nullptr, IDI_INFORMATION);  // shared: not destroyed
  ASSERT_NE(icon, nullptr);
  OpenTip t({100, 300}, {500, 250}, {20, 100, 140, 160}, nullptr, c.text, icon);
  ASSERT_TRUE(t.open()) << "an icon alone is enough for a tip";
  const SIZE iconSize = t.tip().iconSize();
  const SIZE text = t.tip().textSize();
  ASSERT_GT(iconSize.cx, 0);
  // The 12 pixel gap separates icon from text, so it vanishes when there is no text: a 32 pixel
  // wide icon alone gives 32 + 26 = 58.
  const int gap = text.cx ? 12 : 0;
  EXPECT_EQ(t.width(), text.cx + iconSize.cx + gap + 26);
  // Icon and text stand side by side, so the taller of the two sets the height.
  EXPECT_EQ(t.height(), (text.cy > iconSize.cy ? text.cy : iconSize.cy) + 42);
}

INSTANTIATE_TEST_SUITE_P(Icons, TipIconTest,
                         ::testing::Values(IconCase{"WithText", "Some <b>text</b>"}, IconCase{"Alone", ""}),
                         [](const ::testing::TestParamInfo<IconCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- paint

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// Unlike the background colours used here, so a border pixel cannot be mistaken for part of a
// fade.
constexpr COLORREF kBorder = RGB(10, 200, 10);

struct EffectCase {
  const char* name;
  int effect;
  bool horizontal;
  COLORREF start, middle;
  // Vertical cases put 0 here and are not sampled at the end: near the window's bottom there is
  // the anchor's strip, where the body no longer reaches.
  COLORREF end;  // horizontal effects only
};

class TipEffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(TipEffectTest, BackgroundBorderAndText) {
  const EffectCase& c = GetParam();
  OpenTip t({100, 300}, {500, 250}, {20, 100, 140, 160}, [&](CRichToolTip& tip) {
    // Entry 18 is the background's first colour, 19 the middle of the two-step fades and 20 the
    // far end. A solid background uses 18 alone.
    tip.SetColorEntry(18, kRed);
    tip.SetColorEntry(19, kGreen);
    tip.SetColorEntry(20, kBlue);
    tip.SetColorEntry(sombrel::MarkupContext::kBorderColorIndex, kBorder);
    // Black text stands out from every background above, which lets the dark pixels be counted
    // below.
    tip.SetColorEntry(17, RGB(0, 0, 0));
    tip.SetBackgroundEffect(c.effect);
  });
  ASSERT_TRUE(t.open());
  // The canvas starts white, a colour the tip is not given, so a pixel left unpainted can be told
  // from a painted one.
  testing_support::Canvas canvas(t.width(), t.height(), RGB(255, 255, 255));
  ::SendMessageA(t.tip().window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);

  const int width = t.width() - 1;   // the painted rectangle: the client less one pixel
  const int height = t.height() - 1;
  // Equals the window's height less 18: one pixel already taken off above, one more here, and the
  // anchor's 16.
  const int bodyBottom = height - 1 - 16;
  const int midY = bodyBottom / 2;
  EXPECT_EQ(canvas.At(0, midY), kBorder) << "the border on the body's left edge";
  EXPECT_EQ(canvas.At(t.width() / 2, 0), kBorder) << "and on its top";
  EXPECT_EQ(canvas.At(t.width() - 1, midY), RGB(255, 255, 255)) << "outside the shape nothing is painted";
  // Sampled in the margins, where no text is.
  struct Sample {
    int x, y;
    COLORREF expected;
  };
  // Points lie 3 and 6 pixels in, past the border and inside the 12 pixel margin. The vertical
  // middle is taken over the whole painted height, anchor strip included, because the fade spans
  // that and not just the body.
  const Sample samples[] = {
      {c.horizontal ? 3 : 6, c.horizontal ? 6 : 3, c.start},
      {c.horizontal ? width / 2 + 1 : 6, c.horizontal ? 6 : height / 2 + 1, c.middle},
      {c.horizontal ? width - 3 : -1, 6, c.end},
  };
  for (const Sample& sample : samples) {
    // An x of -1 marks the end sample that vertical effects leave out.
    if (sample.x < 0) continue;
    // Needs a tolerance because the samples are not exactly at the fade's ends: in a tip 200 wide
    // with two steps, 3 pixels in is 3/100 of the way to the next colour, about 8 of 255.
    EXPECT_TRUE(Near(canvas.At(sample.x, sample.y), sample.expected, 24))
        << "at " << sample.x << "," << sample.y << ": " << std::hex << canvas.At(sample.x, sample.y);
  }
  if (c.effect == 0) {
    // Black text somewhere inside the margins.
    int dark = 0;
    // The bounds leave out the border and margins, so whatever is dark here can come only from the
    // text.
    for (int y = 12; y < bodyBottom - 12; ++y)
      for (int x = 12; x < width - 12; ++x) dark += Near(canvas.At(x, y), RGB(0, 0, 0), 60);
    EXPECT_GT(dark, 50);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, TipEffectTest,
    ::testing::Values(EffectCase{"Solid", 0, true, kRed, kRed, kRed},
                      EffectCase{"Horizontal", 1, true, kRed, RGB(127, 0, 127), kBlue},
                      EffectCase{"HorizontalThereAndBack", 3, true, kRed, kBlue, kRed},
                      EffectCase{"HorizontalInTwoSteps", 5, true, kRed, kGreen, kBlue},
                      EffectCase{"Vertical", 2, false, kRed, RGB(127, 0, 127), 0},
                      EffectCase{"VerticalInTwoSteps", 6, false, kRed, kGreen, 0},
                      EffectCase{"AnUnknownEffectIsSolid", 77, true, kRed, kRed, kRed}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

TEST(TipShadow, GrowsTheWindowAndDarkensWhatIsBehind) {
  constexpr COLORREF kShadow = RGB(128, 64, 32);
  OpenTip t({100, 300}, {500, 250}, {20, 100, 140, 160}, [&](CRichToolTip& tip) {
    // 0x107 is the rounded style 0x105 with the shadow's bit 0x02 added.
    tip.ChangeStyles(0x107, 0xFFFFFFFFu);
    tip.SetColorEntry(sombrel::MarkupContext::kShadowColorIndex, kShadow);
  });
  ASSERT_TRUE(t.open());
  const SIZE text = t.tip().textSize();
  // The shadow is offset by 4 pixels each way and lengthens the window by as much, on top of the
  // usual 26 and 42.
  EXPECT_EQ(t.width(), text.cx + 26 + 4);
  EXPECT_EQ(t.height(), text.cy + 42 + 4);
  const int bodyRight = t.width() - 2 - 4;
  const int midY = (t.height() - 2 - 4 - 16) / 2;
  EXPECT_TRUE(t.InRegion(bodyRight + 3, midY)) << "the shadow is part of the window";

  testing_support::Canvas canvas(t.width(), t.height(), RGB(255, 255, 255));
  ::SendMessageA(t.tip().window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
  // The shadow is an AND with its colour, and white has every bit set, so white comes out as the
  // shadow colour itself.
  EXPECT_EQ(canvas.At(bodyRight + 3, midY), kShadow) << "white masked with the shadow colour";
  EXPECT_EQ(canvas.At(6, midY), ::GetSysColor(COLOR_INFOBK)) << "the body is not darkened";
}

// What the shown tip puts on the screen (its paint) is what its one paint
// function draws: the body exactly, and where only the shadow falls, pixels
// masked with the shadow colour (what they are masked from is the window's
// own, which Wine does not fill with what is behind it).
struct ScreenCase {
  const char* name;
  bool shadow;
  int effect;
};

class TipOnScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TipOnScreenTest, ShowsWhatItsPaintFunctionDraws) {
  const ScreenCase& c = GetParam();
  constexpr COLORREF kShadow = RGB(128, 64, 32);
  // Low in the parent: the tip opens above the cursor, over the parent.
  OpenTip t({100, 300}, {500, 250}, {20, 180, 140, 240}, [&](CRichToolTip& tip) {
    // Clears the shadow bit and sets it again only when the case wants it; the other styles stay
    // as the host configured them.
    tip.ChangeStyles(c.shadow ? CRichToolTip::kShadow : 0, CRichToolTip::kShadow);
    tip.SetColorEntry(sombrel::MarkupContext::kShadowColorIndex, kShadow);
    tip.SetColorEntry(18, kRed);
    tip.SetColorEntry(20, kBlue);
    tip.SetBackgroundEffect(c.effect);
  });
  ASSERT_TRUE(t.open());
  ASSERT_TRUE(t.hasRegion());
  EXPECT_EQ((t.tip().current().styles & CRichToolTip::kShadow) != 0, c.shadow);
  const testing_support::Pixels shown = testing_support::CaptureScreen(t.rect());
  ASSERT_FALSE(shown.empty());
  // The reference picture, drawn by the same window into memory. Pixels of the body must match it
  // exactly.
  testing_support::Canvas drawn(t.width(), t.height(), RGB(255, 255, 255));
  ::SendMessageA(t.tip().window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(drawn.dc()), PRF_CLIENT);

  int body = 0, shade = 0, wrong = 0;
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      if (!t.InRegion(x, y)) continue;
      const COLORREF seen = shown.At(x, y);
      bool right;
      // The window's region holds body, anchor and shadow, while shapeRegion() holds the shape
      // without its shadow. A point in the first but not in the second is therefore shadow.
      if (::PtInRegion(t.tip().shapeRegion(), x, y)) {
        right = seen == drawn.At(x, y);
        ++body;
      } else {
        // After an AND with the shadow colour no bit outside it can remain, whatever was there
        // before. The parent's 40, 90, 40 would become 0, 64, 32 and pass; a red of 200 would not.
        right = (seen & ~kShadow & 0xFFFFFF) == 0;
        ++shade;
      }
      // Counts every wrong pixel but reports the first five, so that a wholly wrong picture does
      // not flood the log.
      if (!right && wrong++ < 5)
        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << seen << ", drawn " << drawn.At(x, y);
    }
  }
  EXPECT_EQ(wrong, 0);
  // Without this the loop would pass when it had compared no pixel at all.
  EXPECT_GT(body, 0);
  EXPECT_EQ(shade > 0, c.shadow) << "the shadow's pixels are the window's only with the shadow";
}

INSTANTIATE_TEST_SUITE_P(Paints, TipOnScreenTest,
                         ::testing::Values(ScreenCase{"SolidWithShadow", true, 0},
                                           ScreenCase{"SolidWithoutShadow", false, 0},
                                           ScreenCase{"GradientWithShadow", true, 5}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
