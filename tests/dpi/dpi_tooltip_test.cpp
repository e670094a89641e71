// A panel tip at 144 DPI: the wrap width, margins, anchor, corners and
// shadow are 1.5 times their 96-DPI settings, the settings themselves stay
// as they were given, and the anchor still points at the cursor.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/dialog_driver.h"
#include "support/screen.h"
#include "tooltip/rich_tooltip.h"
#include "tooltip/tooltip_harness.h"
#include "ui/counted_string.h"
#include "ui/handle.h"

using sombrel::CCountedString;
using sombrel::CRichToolTip;
using sombrel::UniqueRegion;
using tooltip_test::CentreOf;
using tooltip_test::kFarAway;
using tooltip_test::kTurnOffTip;
using tooltip_test::MoveCursor;
using tooltip_test::PumpUntil;
using tooltip_test::ToolHost;

namespace {

// The balloon metrics at 144 DPI.
constexpr int kMargin = 18;        // 12
constexpr int kAnchorHeight = 24;  // 16
constexpr int kAnchorOffset = 24;  // 16
constexpr int kShadow = 6;         // 4

class DpiTip : public ::testing::Test {
 protected:
  // Opens the Turn Off tip over a tool with the cursor resting on its centre.
  void Open(uint32_t styles) {
    MoveCursor(kFarAway);
    HWND tool = host_.AddToolWindow(RECT{20, 100, 140, 160});
    host_.tip().ChangeStyles(styles, 0xFFFFFFFFu);
    host_.tip().AddTip(tool, CCountedString(kTurnOffTip), nullptr, nullptr, 0);
    testing_support::PumpMessages(30);
    cursor_ = CentreOf(tool);
    MoveCursor(cursor_);
    ASSERT_TRUE(PumpUntil([&] { return tip().IsOpen() && tip().shownTool() == 0; }, 1500)) << "the tip opened";
    ::GetWindowRect(tip().window(), &rect_);
    region_.reset(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(::GetWindowRgn(tip().window(), region_.get()), ERROR);
    testing_support::PumpMessages(100);
  }
  void TearDown() override { MoveCursor(kFarAway); }

  CRichToolTip& tip() { return host_.tip(); }
  int width() const { return rect_.right - rect_.left; }
  int height() const { return rect_.bottom - rect_.top; }
  bool InRegion(int x, int y) const { return ::PtInRegion(region_.get(), x, y) != 0; }
  POINT Apex() const { return POINT{cursor_.x - rect_.left, cursor_.y - rect_.top}; }

  ToolHost host_{100, 300, 500, 250};
  POINT cursor_{};
  RECT rect_{};
  UniqueRegion region_;
};

TEST_F(DpiTip, WrapMarginsAndAnchorScaleAndTheAnchorPointsAtTheCursor) {
  Open(CRichToolTip::kAnchor | CRichToolTip::kRounded | CRichToolTip::kWithoutActiveWindow);
  EXPECT_EQ(tip().dpi(), 144u);
  // The settings are what the panel gave, for 96 DPI.
  EXPECT_EQ(tip().maxTextWidth(), 300);
  EXPECT_EQ(tip().metric(CRichToolTip::kMarginX), 12);

  const SIZE text = tip().textSize();
  EXPECT_GT(text.cx, 300) << "wrapped at 450, not at 300";
  EXPECT_LE(text.cx, 450);
  EXPECT_EQ(tip().placement(), 1) << "above, extending right";
  EXPECT_EQ(width(), text.cx + 2 * kMargin + 2);
  EXPECT_EQ(height(), text.cy + 2 * kMargin + kAnchorHeight + 2);

  // The apex is the cursor; the anchor's straight side rises from it.
  const POINT apex = Apex();
  EXPECT_EQ(apex.x, kAnchorOffset);
  EXPECT_EQ(apex.y, height() - 2);
  EXPECT_TRUE(InRegion(apex.x + 1, apex.y - 4)) << "inside the anchor, just above the cursor";
  EXPECT_FALSE(InRegion(apex.x - 3, apex.y - 4)) << "beyond its straight side";
  EXPECT_FALSE(InRegion(apex.x + 12, apex.y - 4)) << "beyond its slanted side (base 18 wide)";
  EXPECT_TRUE(InRegion(apex.x + 9, apex.y - kAnchorHeight + 1)) << "the anchor's base, 24 above the apex";

  // Corners of 24 x 24: a point that a 16 x 16 corner would hold is cut.
  EXPECT_FALSE(InRegion(3, 3));
  EXPECT_TRUE(InRegion(6, 6));

  // On the screen, the tip is at the cursor: its own colour just inside the
  // anchor, the tool's beside it.
  const testing_support::Pixels screen = testing_support::CaptureScreen(rect_);
  ASSERT_FALSE(screen.empty());
  EXPECT_FALSE(testing_support::Near(screen.At(apex.x + 1, apex.y - 4), tooltip_test::kToolColour, 12));
  EXPECT_TRUE(testing_support::Near(screen.At(apex.x - 3, apex.y - 4), tooltip_test::kToolColour, 12));
}

TEST_F(DpiTip, TheShadowIsOffsetBySixPixels) {
  Open(CRichToolTip::kAnchor | CRichToolTip::kRounded | CRichToolTip::kShadow | CRichToolTip::kWithoutActiveWindow);
  const SIZE text = tip().textSize();
  EXPECT_EQ(width(), text.cx + 2 * kMargin + kShadow + 2);
  RECT shape{}, shadow{};
  ASSERT_NE(::GetRgnBox(tip().shapeRegion(), &shape), NULLREGION);
  ASSERT_NE(::GetRgnBox(tip().shadowRegion(), &shadow), NULLREGION);
  EXPECT_EQ(shadow.left - shape.left, kShadow);
  EXPECT_EQ(shadow.top - shape.top, kShadow);
}

}  // namespace
