// The skin model: the built-in layout, and what the draw calls put at
// telling pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "panel/builtin_layout.h"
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


// ---------------------------------------------------------------- built-in arithmetic

struct CellsCase {
  const char* name;
  // Four rows of a case's numbers matter together: ThreeFit has 3 x 60 plus two gaps of 10, so 200
  // wide, and in a background 313 wide it starts at (313 - 200) / 2 = 56.
  int cellWidth, cellHeight, columns, rows;
  // Left, top, right and bottom of the whole block of cells, the last two exclusive as in Win32.
  // The top is 100 less half the block's height: 51 high gives 100 - 25 = 75.
  RECT cells;
  // The panel grows by just what the block exceeds its band. One cell 200 high against a band of
  // 110 gives 198 + 200 - 110 = 288, while a block that fits leaves 313 x 198.
  SIZE panel;
};

class PlaceCellsTest : public ::testing::TestWithParam<CellsCase> {};

TEST_P(PlaceCellsTest, CentresTheCellsOrGrowsThePanel) {
  const CellsCase& c = GetParam();
  const BuiltInBlock placed = PlaceBuiltInCells(SIZE{313, 198}, c.cellWidth, c.cellHeight, c.columns, c.rows);
  // The edges are compared one by one because NoCells expects an inverted rectangle: no columns
  // but still the subtraction of one gap make a width of -10, from 161 to 151.
  EXPECT_EQ(placed.cells.left, c.cells.left);
  EXPECT_EQ(placed.cells.top, c.cells.top);
  EXPECT_EQ(placed.cells.right, c.cells.right);
  EXPECT_EQ(placed.cells.bottom, c.cells.bottom);
  EXPECT_EQ(placed.panel.cx, c.panel.cx);
  EXPECT_EQ(placed.panel.cy, c.panel.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaceCellsTest,
    ::testing::Values(
        CellsCase{"ThreeFit", 60, 51, 3, 1, {56, 75, 256, 126}, {313, 198}},
        // 203 wide: the half is truncated, the extra pixel goes right.
        CellsCase{"OddWidth", 61, 51, 3, 1, {55, 75, 258, 126}, {313, 198}},
        CellsCase{"FillsTheBand", 273, 51, 1, 1, {20, 75, 293, 126}, {313, 198}},
        CellsCase{"OnePixelTooWide", 274, 51, 1, 1, {20, 75, 294, 126}, {314, 198}},
        // 590 wide: starts at 20, the panel is bgW + rowW - 273.
        CellsCase{"Wide", 90, 51, 6, 1, {20, 75, 610, 126}, {630, 198}},
        CellsCase{"CellOf110FitsTheBand", 40, 110, 2, 1, {111, 45, 201, 155}, {313, 198}},
        CellsCase{"CellOf111", 40, 111, 2, 1, {111, 45, 201, 156}, {313, 199}},
        CellsCase{"CellOf112MovesDown", 40, 112, 2, 1, {111, 45, 201, 157}, {313, 200}},
        CellsCase{"Tall", 40, 200, 2, 1, {111, 45, 201, 245}, {313, 288}},
        CellsCase{"NoCells", 60, 51, 0, 1, {161, 75, 151, 126}, {313, 198}},
        // Two rows 10 apart and 10 inside the band: 2 x 50 + 10 grows the
        // panel by 20.
        CellsCase{"TwoRowsKeepClearOfTheBandsEdges", 70, 50, 3, 2, {41, 55, 271, 165}, {313, 218}},
        CellsCase{"TwoTallRows", 70, 60, 3, 2, {41, 55, 271, 185}, {313, 238}},
        CellsCase{"TwoWideRows", 120, 50, 4, 2, {20, 55, 530, 165}, {550, 218}},
        CellsCase{"TwoLowRowsFitTheBand", 60, 40, 2, 2, {91, 55, 221, 145}, {313, 198}}),
    [](const ::testing::TestParamInfo<CellsCase>& info) { return std::string(info.param.name); });

// The whole arrangement for every number of cells, label widths from a
// narrow word to a long phrase, at three DPIs and for widths the panel may
// take from "any" to narrower than any arrangement: what holds for each.
TEST(BuiltInArrangement, OneRowWhileItFitsElseTheFewestRowsThatDo) {
  // Set once some arrangement has more than one row. Without it the checks for wrapped panels
  // could be skipped in every round and the test would still pass.
  bool wrapped = false;
  for (UINT dpi : {96u, 144u, 192u}) {
    for (int count = 1; count <= kPanelButtonCount; ++count) {
      for (int labelWidth : {20, 70, 150}) {
        BuiltInSizes sizes{};
        sizes.background = SIZE{ScaleToDpi(313, dpi), ScaleToDpi(198, dpi)};
        sizes.icon = SIZE{ScaleToDpi(32, dpi), ScaleToDpi(32, dpi)};
        sizes.cancel = SIZE{ScaleToDpi(73, dpi), ScaleToDpi(21, dpi)};
        sizes.count = count;
        // Widths that differ, so that the gap between labels varies.
        for (int i = 0; i < count; ++i) sizes.labelWidths[i] = ScaleToDpi(labelWidth - 3 * (i % 3), dpi);
        sizes.labelHeight = ScaleToDpi(13, dpi);
        sizes.dpi = dpi;
        // The widest allowed is still 0 here, which means no limit, so this is the single row that
        // the limited layouts below are measured against.
        const BuiltInLayout anyWidth = LayOutBuiltIn(sizes);
        ASSERT_EQ(anyWidth.rows, 1);
        for (int widest : {0, 1024, 600, 313, 100}) {
          SCOPED_TRACE(::testing::Message() << dpi << " DPI, " << count << " cells of " << labelWidth
                                            << ", widest " << widest);
          sizes.widest = widest;
          const BuiltInLayout laid = LayOutBuiltIn(sizes);
          // One row stays when there is no limit, when that row fits the limit, or when there is a
          // single cell, which cannot be split however narrow the limit is.
          if (widest == 0 || anyWidth.panel.cx <= widest || count == 1) {
            // Exactly the one row it has always been.
            EXPECT_EQ(laid.rows, 1);
            // The comparison is of raw bytes, so records past the count and any padding must match
            // as well; a field left unset by the layout could fail here.
            EXPECT_EQ(0, std::memcmp(&laid, &anyWidth, sizeof(laid)));
            continue;
          }
          const RECT& first = laid.cell[0].label;
          const int cellWidth = Width(first), cellHeight = first.bottom - laid.cell[0].icon.top;
          // Division rounded up: 5 cells in 2 rows give (5 + 1) / 2 = 3 columns, the upper row
          // full and 2 cells in the lower one.
          const int columns = (count + laid.rows - 1) / laid.rows;
          ASSERT_GT(laid.rows, 1);
          wrapped = true;
          // With a single column nothing is left to wrap, so the panel may stay wider than the
          // limit, as it must at a limit of 100 at 96 DPI, where the background alone is 313.
          if (columns > 1) {
            EXPECT_LE(laid.panel.cx, widest) << "wrapped, the panel fits";
            // One row fewer would not.
            const int fewer = (count + laid.rows - 2) / (laid.rows - 1);
            // The gap depends on the label widths, so it is read from the finished layout and
            // passed on; the default gap would measure a different arrangement from the one the
            // layout had to reject.
            const int gap = laid.cell[1].label.left - first.right;
            // Proves that no row was added needlessly. For 5 cells in 3 rows (2 columns), the same
            // cells in 2 rows need 3 columns, and that panel has to be wider than the limit.
            EXPECT_GT(PlaceBuiltInCells(sizes.background, cellWidth, cellHeight, fewer, laid.rows - 1, dpi, gap)
                          .panel.cx,
                      widest);
          }
          const RECT panel{0, 0, laid.panel.cx, laid.panel.cy};
          int inFirstRow = 0;
          for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const BuiltInCell& cell = laid.cell[i];
            RECT inside{};
            // A rectangle lies inside the panel when its intersection with the panel is the
            // rectangle itself. An empty label fails too, since IntersectRect then returns FALSE.
            EXPECT_TRUE(::IntersectRect(&inside, &cell.label, &panel) && ::EqualRect(&inside, &cell.label));
            EXPECT_TRUE(::IntersectRect(&inside, &cell.icon, &panel) && ::EqualRect(&inside, &cell.icon));
            EXPECT_FALSE(::IntersectRect(&inside, &cell.label, &laid.cancel)) << "Cancel stays clear";
            // Cells belong to the same row when their icons share a top edge, so this counts the
            // first row, to be compared with the columns after the loop.
            inFirstRow += cell.icon.top == laid.cell[0].icon.top;
            if (i == 0) continue;
            // In the panel's order: along a row, then on to the next one
            // below the labels of the last.
            const BuiltInCell& before = laid.cell[i - 1];
            if (cell.icon.top == before.icon.top) {
              EXPECT_GT(cell.label.left, before.label.right);
            } else {
              EXPECT_GT(cell.icon.top, before.label.bottom);
            }
          }
          EXPECT_EQ(inFirstRow, columns) << "the upper rows are full";
          // Every row is centred on the first row's middle.
          const int middle = (laid.cell[0].label.left + laid.cell[columns - 1].label.right) / 2;
          const int last = count - 1;
          // Steps back from the last cell to the start of its row. With 5 cells in 3 columns the
          // last index is 4, and 4 - 4 % 3 = 3, so the row is cells 3 and 4.
          const int lastRowStart = last - (count - 1) % columns;
          // One pixel of tolerance covers the halves lost when a full row and a shorter one have
          // widths of different parity.
          EXPECT_NEAR((laid.cell[lastRowStart].label.left + laid.cell[last].label.right) / 2, middle, 1);
        }
      }
    }
  }
  EXPECT_TRUE(wrapped) << "some of these must overflow";
}

// ---------------------------------------------------------------- built-in layout

TEST(BuiltInLayout, ThreeActionsKeepTheBackgroundAndCentreTheRow) {
  Canvas canvas(313, 198);
  CSkin skin;
  SIZE size{};
  // The confirmation flag is passed along with three actions and must not become a button: the
  // count of 4 below is the three actions and Cancel, which the layout adds unasked.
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
  // A cell reaches from the top of the icon to the bottom of the label, so its height includes the
  // space between them.
  const int cellHeight = first.labelRect.bottom - first.rect.top;
  // At least 10 pixels between cells, more where two labels would nearly
  // meet; the same between every two.
  const int gap = skin.button(1).labelRect.left - first.labelRect.right;
  EXPECT_GE(gap, 10);
  // The middle is 156 and not 156.5 because half of 313 is truncated; the tolerance of 1 allows
  // for a row of odd width.
  EXPECT_NEAR((first.labelRect.left + last.labelRect.right) / 2.0, 156.0, 1.0);
  EXPECT_EQ(first.rect.top, 100 - cellHeight / 2);
  for (int i = 0; i < 3; ++i) {
    const SkinButton& b = skin.button(i);
    EXPECT_EQ(Width(b.rect), 32);
    EXPECT_EQ(Height(b.rect), 32);
    EXPECT_EQ(b.rect.top, first.rect.top);
    // All cells have the width of the widest label, so the left edges are evenly spaced by one
    // cell and one gap, whatever each label's own words measure.
    EXPECT_EQ(b.labelRect.left, first.labelRect.left + i * (cellWidth + gap));
    EXPECT_EQ(Width(b.labelRect), cellWidth);
    EXPECT_EQ(b.labelRect.bottom, first.labelRect.bottom);
    EXPECT_EQ(b.rect.left, b.labelRect.left + cellWidth / 2 - 16) << "icon centred over its label";
    // The icon's 32, the label and 5 pixels between them make up the cell. A label 14 high would
    // give 51, the height used in most of the one-row cases above.
    EXPECT_EQ(cellHeight, 32 + Height(b.labelRect) + 5);
  }
  RECT cancel{};
  ASSERT_TRUE(skin.GetButtonRect(kCancel, &cancel));
  // Cancel is 73 x 21 and keeps 10 pixels from the right and bottom edges, so in a panel of 313 x
  // 198 it spans 230 to 303 and 167 to 188.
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
  // The band is the 313 of the background less 20 at each side. A shorter label would leave the
  // row centred, and the expectations below for a grown panel would not apply.
  ASSERT_GT(rowWidth, 273) << "the module's label is meant to overflow the band";
  EXPECT_EQ(logOff->labelRect.left, 20);
  EXPECT_EQ(size.cx, 313 + rowWidth - 273);
  EXPECT_EQ(size.cy, 198);
  // The cell is as wide as the widest label, which comes from the module.
  SIZE extent{};
  {
    UniqueFont font = CSkin::CreateLabelFont();
    // Declared after the font, so it is destroyed first: GDI does not allow a font to be deleted
    // while it is selected into a device context.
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
  // The canvas starts white, so a far column that is no longer white was painted, and the next
  // column still being white shows that the background stops at the panel's edge.
  EXPECT_FALSE(Near(canvas.At(size.cx - 1, 100), RGB(255, 255, 255), 8));
  EXPECT_TRUE(Near(canvas.At(size.cx, 100), RGB(255, 255, 255), 0));
  ::FreeLibrary(labels);
}

// Each label is centred in its cell, and the widest fills its cell: with
// few actions two neighbours may both be nearly as wide as the cell. What
// separates their words is kept at least a line of the label font (where
// the cells wrap, between neighbours in a row).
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
      // The words are measured with the label font of the same DPI as the layout below; a font of
      // another size would give text widths that do not match the cells.
      UniqueFont font = CSkin::CreateLabelFont(dpi);
      SelectionScope selected(canvas.dc(), font.get());
      TEXTMETRICA metrics{};
      ASSERT_TRUE(::GetTextMetricsA(canvas.dc(), &metrics));
      // Every set of two actions or more.
      for (DWORD actions = 1; actions <= kActionFlags; ++actions) {
        // The loop counts through all bit patterns, so those with a bit that is no action are
        // skipped, and those with a single bit: 4 & 3 is 0 and is skipped, 6 & 5 is 4 and stays.
        if ((actions & ~kActionFlags) || (actions & (actions - 1)) == 0) continue;
        CSkin skin;
        SIZE size{};
        skin.Layout(canvas.dc(), m.module, actions, &size, dpi);
        // INT_MIN stands for no neighbour to the left, so the first label of a row has nothing to
        // be compared with.
        int previousRight = INT_MIN;
        LONG rowTop = LONG_MIN;
        for (const ActionRow& row : kPanelOrder) {
          const SkinButton* button = skin.FindButton(row.flag);
          // Actions outside this set have no button, and a button without a label has no words to
          // keep apart.
          if (!button || ::IsRectEmpty(&button->labelRect)) continue;
          // A change of the label's top means a new row. Its first label must not be measured
          // against the last one of the row above, which lies further right.
          if (button->labelRect.top != rowTop) previousRight = INT_MIN;
          rowTop = button->labelRect.top;
          char text[256] = "";
          const int length = ::LoadStringA(m.module, row.labelId, text, sizeof(text));
          SIZE extent{};
          ::GetTextExtentPoint32A(canvas.dc(), text, length, &extent);
          // Label rectangles are as wide as the cell, so the edge of the words is worked out from
          // the centring: 50 pixels of text in a cell of 80 starting at 100 begin at 115.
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
    // The plug-in's own handle was not loaded by this test and must not be released here; the two
    // language modules were, and each load needs its own release.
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
  // Two actions and Cancel. Records, lookups and the panel's width must all come from the second
  // layout, although the first one filled the same object with every action.
  EXPECT_EQ(CountButtons(skin), 3);
  EXPECT_EQ(skin.FindButton(kTurnOff), nullptr);
  EXPECT_EQ(size.cx, 313);
}

// The panel is centred on the screen: one row of every action stays one
// row while it fits the screen (at 96 and 144 DPI on the test's screen,
// whose pictures the look tests hold) and wraps where it would not.
TEST(BuiltInLayout, EveryActionWrapsOnlyWhereOneRowIsWiderThanTheScreen) {
  const int screen = ::GetSystemMetrics(SM_CXSCREEN);
  // Ten pixels suffice because nothing is drawn; the device context is just handed to the layout,
  // which needs one to measure text.
  Canvas canvas(10, 10);
  bool wrapped = false;
  for (UINT dpi : {96u, 144u, 192u, 288u}) {
    SCOPED_TRACE(dpi);
    CSkin skin;
    SIZE size{};
    skin.Layout(canvas.dc(), PluginModule(), kActionFlags, &size, dpi);
    std::vector<const SkinButton*> cells;
    for (const ActionRow& row : kPanelOrder) {
      // The panel's order may hold rows that are not actions, such as Cancel; the mask keeps them
      // out, so the cells can be counted and spaced as one sequence.
      if (const SkinButton* button = (row.flag & kActionFlags) ? skin.FindButton(row.flag) : nullptr)
        cells.push_back(button);
    }
    const int count = static_cast<int>(cells.size());
    ASSERT_EQ(count, kSheetColumnCount) << "a cell for every action";
    const int pitch = cells[1]->labelRect.left - cells[0]->labelRect.left;
    // The width a single row would have, rebuilt from the distance between the first two cells:
    // one such step for each cell but the last, plus the last cell itself. It holds although the
    // layout has wrapped, as those two cells share the upper row.
    const int oneRow = pitch * (count - 1) + Width(cells[0]->labelRect);
    int inFirstRow = 0;
    for (const SkinButton* cell : cells) inFirstRow += cell->rect.top == cells[0]->rect.top;
    if (dpi <= 144) {
      EXPECT_EQ(inFirstRow, count) << "the look tests' pictures are one row";
    }
    if (inFirstRow == count) {
      EXPECT_LE(size.cx, screen);
      continue;
    }
    wrapped = true;
    // Rounded up, so that an odd number puts the extra cell in the upper row: 7 actions would be 4
    // above and 3 below.
    EXPECT_EQ(inFirstRow, (count + 1) / 2) << "two rows, the upper one full";
    // The row is joined by the margin of 20 at each side, scaled to the DPI, because it is the
    // whole panel that has to fit the screen and not just its cells.
    EXPECT_GT(oneRow + 2 * ScaleToDpi(20, dpi), screen) << "one row would have fitted";
    EXPECT_LE(size.cx, screen);
    EXPECT_GT(cells[inFirstRow]->rect.top, cells[0]->labelRect.bottom);
    RECT cancel{};
    ASSERT_TRUE(skin.GetButtonRect(kCancel, &cancel));
    EXPECT_EQ(cancel.right, size.cx - ScaleToDpi(10, dpi));
    // Cancel has to lie below the labels of the lower row, so wrapping must also make the panel
    // higher when the rows need the room.
    EXPECT_GT(cancel.top, cells[count - 1]->labelRect.bottom);
  }
  EXPECT_TRUE(wrapped) << "at 288 DPI one row is wider than the test's screen";
}

// ---------------------------------------------------------------- drawing

TEST(SkinDrawing, AFileSkinButtonShowsItsOwnPartOfTheBackgroundBeneath) {
  // The two colours show where the background beneath a button is taken from: the button's place
  // in the panel, not the place on the canvas where it is drawn.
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
  // Drawn at 0,0 but expected green: the background comes from 25,5, where the ini file puts the
  // button. Taken from the canvas position it would be red.
  skin.DrawButton(normal.dc(), kLogOff, kStateNormal, 0, 0);
  EXPECT_TRUE(Near(normal.At(0, 0), RGB(0, 255, 0), 2));
  EXPECT_TRUE(Near(normal.At(5, 5), RGB(0, 255, 0), 2));

  Canvas pressed(12, 12);
  skin.DrawButton(pressed.dc(), kLogOff, kStatePressed, 2, 2);
  // The blue pixel is at 5,5 within its row, so drawing at 2,2 puts it at 7,7.
  EXPECT_TRUE(Near(pressed.At(7, 7), RGB(0, 0, 255), 2)) << "row 1 at the given corner";
  EXPECT_TRUE(Near(pressed.At(2, 2), RGB(0, 255, 0), 2));
  EXPECT_TRUE(Near(pressed.At(1, 1), RGB(255, 255, 255), 0)) << "nothing outside the button";

  Canvas none(10, 10);
  skin.DrawButton(none.dc(), kTurnOff, kStateNormal, 0, 0);
  // The strip has rows 0 to 2, for Normal, Pressed and Hot; a state past them must draw nothing
  // and not read beyond the picture.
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
  // In contrast to a button of a file skin, no piece of the background is put under the icon, so a
  // caller has to draw the background first.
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
  // Starts inside out, so the first bright pixel sets all four edges. If no text was drawn it
  // stays that way, and the ASSERT_LT below stops the test.
  RECT ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int outside = 0;
  for (int y = 0; y < 198; ++y) {
    for (int x = 0; x < 313; ++x) {
      COLORREF c = canvas.At(x, y);
      // On the black canvas brightness alone tells text from background; half brightness leaves
      // out the faint pixels at the edges of smoothed letters.
      if (GetRValue(c) < 128) continue;
      // Equal red, green and blue mean the text is smoothed in greys; ClearType would leave
      // coloured fringes.
      EXPECT_TRUE(Near(c, RGB(GetRValue(c), GetRValue(c), GetRValue(c)), 0)) << "grey-white ink only";
      POINT p{x, y};
      if (!::PtInRect(&label, p)) ++outside;
      ink.left = std::min<LONG>(ink.left, x);
      // The right and bottom edges are one past the last bright pixel, as in a RECT, so ink and
      // label can be compared directly.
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
  // Wider than the 313 of the laid-out panel, so a logo placed by the layout's width instead of
  // the given rectangle would miss the corner checked below.
  const RECT panel{0, 0, 400, 198};
  Canvas plain(400, 198);
  CImage background;
  ASSERT_TRUE(background.LoadPngResource(PluginModule(), IDP_BACKGROUND));
  // The reference is the bare background picture stretched to the same rectangle, so whatever
  // differs on the other canvas was added by the skin.
  background.DrawAlphaRect(plain.dc(), panel);

  Canvas drawn(400, 198);
  CSkin skin;
  SIZE size{};
  skin.Layout(drawn.dc(), PluginModule(), kLogOff | kTurnOff, &size);
  skin.DrawBackground(drawn.dc(), panel);

  // Tells whether at least one pixel of the area, right and bottom excluded, differs by more than
  // the tolerance of 4.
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
  // The points lie along the top, where the built-in skin puts its caption and logo, and in the
  // far corner, which also shows that the picture fills the whole rectangle.
  for (POINT p : {POINT{0, 0}, POINT{30, 5}, POINT{59, 0}, POINT{59, 39}})
    EXPECT_TRUE(Near(canvas.At(p.x, p.y), RGB(255, 0, 0), 2)) << p.x << "," << p.y;
}

}  // namespace
