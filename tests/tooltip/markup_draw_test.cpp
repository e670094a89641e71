// Layout and drawing of tooltip markup, measured with Wine's real fonts and
// checked at meaningful pixels of a memory canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/input.h"
#include "support/screen.h"
#include "tooltip/draw_markup.h"
#include "tooltip/markup_images.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using sombrel::DrawMarkup;
using sombrel::kMaxExtent;
using sombrel::MarkupContext;
using testing_support::Canvas;

namespace {

// Runs markup strings through DrawMarkup and checks both of its passes: the measuring pass (last
// argument true) by its returned size and the line and tab tables it leaves in the MarkupContext,
// the drawing pass (false) by pixels of a Canvas. Expected widths and heights come mostly from GDI
// extents taken in the same base font, so they follow whatever status font the system has. The
// fixture shares one context, the last measured size and the last rectangle among its helpers, so
// a test has to measure before it draws or asks where a line starts.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr int kButtonIconId = 1009;

// A macro, because only adjacent string literals can be joined at compile time. kTurnOff embeds
// the same body that kTurnOffBody holds alone, so the wrapped lines can be predicted from the body
// without its markup.
#define TURN_OFF_BODY "Ends your session and shuts down Windows so that you can safely turn off power."
const char kTurnOffBody[] = TURN_OFF_BODY;
const char kTurnOff[] = "<b>Sombrel (T)</b><br><hr=100%><br>" TURN_OFF_BODY;

// The panel's tips: a bold title, a full-width rule, a body of sentences.
struct PanelTip {
  const char* title;
  // Each sentence gets its own <br> in Markup, so it starts a new line and is wrapped apart from
  // the others.
  std::vector<const char*> sentences;
};
const PanelTip kPanelTips[] = {
    {"Sombrel (T)", {kTurnOffBody}},
    {"Switch User (W)",
     {"Lets another user log on while your programs and files remain open.",
      "(You can also switch users by pressing the Windows logo key + L)"}},
    {"Log off (L)", {"Ends your session, leaving the computer running on full power."}},
    {"Stand by (S)",
     {"Maintains your session, keeping the computer running on low power with data still in "
      "memory."}},
    {"Hibernate (H)",
     {"Saves your session to disk so that you can safely turn off power. Your session is "
      "restored the next time you start Windows."}},
    {"Restart computer (R)",
     {"Ends your session, shuts down Windows, and starts Windows again."}},
};

std::string Markup(const PanelTip& tip) {
  std::string text = std::string("<b>") + tip.title + "</b><br><hr=100%>";
  for (const char* sentence : tip.sentences) text += std::string("<br>") + sentence;
  return text;
}

LOGFONTA StatusFont() {
  NONCLIENTMETRICSA metrics{};
  // The size field has to be filled in before the call, since the system uses it to tell which
  // layout of the structure the caller has.
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return metrics.lfStatusFont;
}

// Greedy wrapping at blanks: what a reader expects of a plain sentence.
std::vector<std::string> WrapAtBlanks(const std::string& sentence, int limit,
                                      const std::function<int(const std::string&)>& width) {
  // Extraction with >> swallows runs of blanks, and words are joined again with a single one. The
  // result therefore predicts DrawMarkup only for texts with single blanks, with words narrower
  // than the limit, and where no break falls at punctuation inside a word.
  std::istringstream words(sentence);
  std::vector<std::string> lines;
  std::string word, line;
  while (words >> word) {
    std::string longer = line.empty() ? word : line + " " + word;
    // The first word of a line is taken even when it is wider than the limit, so an empty line is
    // never pushed.
    if (!line.empty() && width(longer) > limit) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Starts inside out, so the first pixel found sets all four edges and a box that met no pixel
// reports empty. The edges are inclusive: a run from 10 to 39 is right - left + 1 = 30 pixels
// wide.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
  bool empty() const { return right < left; }
};

// GoogleTest builds a new fixture for each test, so a wrap width, font or image list set in the
// context by one test doesn't reach the next.
class MarkupDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.resourceModule = sombrel::PluginModule();
    context_.baseFont = StatusFont();
    // Grey fills the whole table first, so text drawn with a wrong colour index shows up as
    // neither ink nor background.
    for (COLORREF& color : context_.colors) color = RGB(90, 90, 90);
    // Entry 17 is the colour that text and rules take when no colour tag is in force. Entry 11 is
    // the blue that the <cti=11> and <cbi=11> cases look for.
    context_.colors[17] = kInk;
    context_.colors[11] = RGB(0, 0, 255);
  }

  // The rectangle is 400 wide, but lines wrap at context_.maxTextWidth, which is why tests that
  // leave it alone expect body lines of at most 300. The call replaces the line and tab tables
  // that Widths, Heights and LineTop read.
  SIZE Measure(const std::string& text, HDC dc = nullptr) {
    RECT rect{0, 0, 400, 300};
    return DrawMarkup(context_, dc ? dc : measureDc_.dc(), rect, text.c_str(), true);
  }
  // Measures, then draws at (x, y) into a rectangle `width` wide (the
  // measured width when 0), as the tooltip does.
  SIZE MeasureAndDraw(Canvas& canvas, const std::string& text, int x, int y, int width = 0) {
    measured_ = Measure(text);
    // A text measured as 200 by 40 and drawn at (10, 5) with width 240 gets {10, 5, 250, 45}. The
    // extra width gives alignment and percentage rules room to show, while the height stays the
    // measured one. LineTop later starts from this rectangle's top.
    rect_ = RECT{x, y, x + (width ? width : measured_.cx), y + measured_.cy};
    ::SetBkMode(canvas.dc(), TRANSPARENT);
    return DrawMarkup(context_, canvas.dc(), rect_, text.c_str(), false);
  }

  // Extent of `text` in the base font, or in its bold form.
  int TextWidth(const std::string& text, bool bold = false) {
    LOGFONTA font = context_.baseFont;
    // This has to match how <b> derives its weight, or the expected bold widths go wrong. A weight
    // of 400 becomes 800, and 700 would become 1400 and is capped at 900.
    if (bold) font.lfWeight = std::min<LONG>(2 * font.lfWeight, 900);
    sombrel::UniqueFont handle(::CreateFontIndirectA(&font));
    // Declared after the font, so it is destroyed first and the font is no longer selected when
    // its handle is deleted.
    sombrel::SelectionScope selection(measureDc_.dc(), handle.get());
    SIZE size{};
    ::GetTextExtentPoint32A(measureDc_.dc(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // The height expected of a line that holds only text or a rule. A taller picture raises its line
  // above this.
  int BaseHeight() {
    sombrel::UniqueFont handle(::CreateFontIndirectA(&context_.baseFont));
    sombrel::SelectionScope selection(measureDc_.dc(), handle.get());
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(measureDc_.dc(), &metrics);
    return metrics.tmHeight;
  }
  // Returns a copy, so a result kept from one pass can be compared with the tables after a later
  // pass.
  std::vector<int> Widths() const { return Table(context_.lineWidths); }
  std::vector<int> Heights() const { return Table(context_.lineHeights); }
  static std::vector<int> Table(const sombrel::CIntArray& array) {
    std::vector<int> out;
    for (int i = 0; i < array.count(); ++i) out.push_back(array.At(i));
    return out;
  }
  int LineTop(int line) {
    int y = rect_.top;
    for (int i = 0; i < line; ++i) y += context_.lineHeights.At(i);
    return y;
  }
  // Finds the bounding box of the pixels that differ from the background. The searched area
  // excludes right and bottom, but the returned box includes its edges, so comparing it with a
  // RECT's right or bottom takes a strict less-than.
  static Box Ink(const Canvas& canvas, int left, int top, int right, int bottom,
                 COLORREF background = kWhite) {
    Box box;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (canvas.At(x, y) == background) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }

  // The lines from line 2 on hold `body` wrapped at blanks, each drawn as
  // one TextOutA at its line's left edge shifted by shift(line width).
  void ExpectBodyLines(const Canvas& canvas, const char* body,
                       const std::function<int(int)>& shift) {
    // 300 is the wrap width the measuring pass used, not the width of the drawing rectangle, so
    // the same prediction serves narrow and wide rectangles.
    const std::vector<std::string> lines =
        WrapAtBlanks(body, 300, [this](const std::string& s) { return TextWidth(s); });
    // The two extra lines are the title and the rule. A mismatch leaves this helper at once, since
    // the loop below would otherwise read table entries that don't belong to the body.
    ASSERT_EQ(static_cast<size_t>(context_.lineWidths.count()), lines.size() + 2);
    const testing_support::Pixels drawn = canvas.Snapshot();
    Canvas reference(drawn.width, drawn.height);
    sombrel::UniqueFont font(::CreateFontIndirectA(&context_.baseFont));
    sombrel::SelectionScope selection(reference.dc(), font.get());
    ::SetBkMode(reference.dc(), TRANSPARENT);
    ::SetTextColor(reference.dc(), kInk);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int line = static_cast<int>(i) + 2;
      ::TextOutA(reference.dc(), rect_.left + shift(context_.lineWidths.At(line)), LineTop(line),
                 lines[i].data(), static_cast<int>(lines[i].size()));
    }
    int differing = 0;
    for (int y = LineTop(2); y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) differing += drawn.At(x, y) != reference.At(x, y);
    }
    EXPECT_EQ(differing, 0);
  }

  // Carries the settings into DrawMarkup and the measured tables out of it, so its contents depend
  // on the last pass that measured.
  MarkupContext context_;
  // Only its DC matters. Measuring needs a DC to select fonts into, but none of these eight by
  // eight pixels is checked.
  Canvas measureDc_{8, 8};
  SIZE measured_{};
  RECT rect_{};
};

TEST_F(MarkupDrawTest, PanelTipsMeasureTitleRuleAndWrappedBody) {
  const int base = BaseHeight();
  for (const PanelTip& tip : kPanelTips) {
    SCOPED_TRACE(tip.title);
    SIZE size = Measure(Markup(tip));

    // The rule is entered as 0 so that it can't influence the widest line. Once the returned width
    // has been compared, the entry is replaced by that widest value, which is what the table holds
    // for a 100% rule.
    std::vector<int> expected{TextWidth(tip.title, true), 0};
    for (const char* sentence : tip.sentences) {
      for (const std::string& line :
           WrapAtBlanks(sentence, 300, [this](const std::string& s) { return TextWidth(s); })) {
        expected.push_back(TextWidth(line));
      }
    }
    const int widest = *std::max_element(expected.begin(), expected.end());
    EXPECT_EQ(size.cx, widest) << "the measured width ignores the rule";
    expected[1] = widest;  // the 100% rule widens its line to the widest
    EXPECT_EQ(Widths(), expected);
    // Without a difference between the two extents, a title wrongly measured in the plain font
    // would pass the checks above.
    EXPECT_NE(TextWidth(tip.title, true), TextWidth(tip.title)) << "bold is measured as bold";
    for (size_t i = 2; i < expected.size(); ++i) EXPECT_LE(Widths()[i], 300);

    std::vector<int> heights = Heights();
    // Stops the test before heights[1] is read from a table that may be too short.
    ASSERT_EQ(heights.size(), expected.size());
    EXPECT_EQ(heights[1], base) << "a line holding only a rule keeps the base height";
    int total = 0;
    for (int h : heights) total += h;
    EXPECT_EQ(size.cy, total);
  }
}

// A plain text far longer than one stretch of measuring wraps line by line
// as a reader expects, across every stretch, and draws where it measured;
// then a drawing pass of another text than the one measured lays that one
// out on its own, and the text measured again draws as before.
TEST_F(MarkupDrawTest, ALongPlainTextWrapsAtBlanksAcrossItsWholeLength) {
  std::string text;
  const char* words[] = {"the", "panel", "ends", "your", "session", "and", "shuts", "down", "Windows,",
                         "so", "that", "you", "can", "safely", "turn", "off", "power."};
  // The 17 must equal the number of entries in words. Each word brings its own blank, and the
  // closing "end" keeps the text from finishing on a blank, which the predicted lines would not
  // contain.
  for (int i = 0; text.size() < 12000; ++i) text += std::string(words[i % 17]) + " ";
  text += "end";
  const std::vector<std::string> lines =
      WrapAtBlanks(text, 300, [this](const std::string& s) { return TextWidth(s); });
  std::vector<int> expected;
  for (const std::string& line : lines) expected.push_back(TextWidth(line));
  const SIZE size = Measure(text);
  EXPECT_EQ(Widths(), expected);
  EXPECT_EQ(size.cy, static_cast<int>(lines.size()) * BaseHeight());

  // The last lines, drawn, are those lines at their measured places.
  Canvas canvas(320, size.cy);
  // Set by hand because this test doesn't go through MeasureAndDraw, and LineTop below reads it.
  // The canvas is 20 pixels wider than the rectangle, so ink past the right edge also breaks the
  // comparison.
  rect_ = RECT{0, 0, 300, size.cy};
  ::SetBkMode(canvas.dc(), TRANSPARENT);
  EXPECT_EQ(DrawMarkup(context_, canvas.dc(), rect_, text.c_str(), false).cy, size.cy);
  Canvas reference(320, size.cy);
  {
    sombrel::UniqueFont font(::CreateFontIndirectA(&context_.baseFont));
    sombrel::SelectionScope selection(reference.dc(), font.get());
    ::SetBkMode(reference.dc(), TRANSPARENT);
    ::SetTextColor(reference.dc(), kInk);
    for (size_t i = 0; i < lines.size(); ++i)
      ::TextOutA(reference.dc(), 0, LineTop(static_cast<int>(i)), lines[i].data(), static_cast<int>(lines[i].size()));
  }
  EXPECT_EQ(canvas.Snapshot().bgra, reference.Snapshot().bgra);

  // Drawn without its own measuring pass, a short text still breaks where
  // it fits, whatever the last measuring pass recorded.
  Canvas other(320, 60);
  rect_ = RECT{0, 0, 300, 60};
  // The context still holds the tables of the long text here. The word has to be laid out from its
  // own width, not cut where the long text's first line broke.
  DrawMarkup(context_, other.dc(), rect_, "short", false);
  Box ink = Ink(other, 0, 0, 320, 60);
  ASSERT_FALSE(ink.empty());
  EXPECT_LE(ink.right, TextWidth("short"));
}

TEST_F(MarkupDrawTest, TurnOffTipDrawsLinesAndRuleInsideItsRectangle) {
  Canvas canvas(360, 140);
  const int left = 20, top = 10;
  SIZE drawn = MeasureAndDraw(canvas, kTurnOff, left, top);
  // The drawing pass reports only a height. Its width is 0, so callers have to keep the width from
  // the measuring pass.
  EXPECT_EQ(drawn.cx, 0);
  EXPECT_EQ(drawn.cy, measured_.cy);
  // Title, rule and at least two body lines, so the checks below cover a body that really wraps.
  ASSERT_GE(context_.lineWidths.count(), 4);

  // The title's ink lies in its box, in the text colour.
  Box title = Ink(canvas, 0, 0, 360, LineTop(1));
  ASSERT_FALSE(title.empty());
  EXPECT_GE(title.left, left);
  EXPECT_LE(title.right, left + context_.lineWidths.At(0));
  // Glyph edges may be blended with the background, so one pixel of the pure text colour is
  // enough.
  bool textColor = false;
  for (int y = title.top; y <= title.bottom; ++y) {
    for (int x = title.left; x <= title.right; ++x) textColor |= canvas.At(x, y) == kInk;
  }
  EXPECT_TRUE(textColor);

  // The rule spans the rectangle at half its line's height, end excluded.
  const int ruleY = LineTop(1) + context_.lineHeights.At(1) / 2;
  for (int x = left; x < rect_.right; ++x) ASSERT_EQ(canvas.At(x, ruleY), kInk) << x;
  EXPECT_EQ(canvas.At(left - 1, ruleY), kWhite);
  EXPECT_EQ(canvas.At(rect_.right, ruleY), kWhite);
  // Together with the next check this shows that the rule is a single pixel high: the rest of its
  // line is blank both above and below it.
  EXPECT_TRUE(Ink(canvas, 0, LineTop(1), 360, ruleY).empty());
  EXPECT_TRUE(Ink(canvas, 0, ruleY + 1, 360, LineTop(2)).empty());

  // The body is exactly its wrapped lines, each drawn on its measured line.
  ExpectBodyLines(canvas, kTurnOffBody, [](int) { return 0; });
  Box all = Ink(canvas, 0, 0, 360, 140);
  EXPECT_GE(all.left, rect_.left);
  EXPECT_GE(all.top, rect_.top);
  EXPECT_LT(all.right, rect_.right);
  EXPECT_LT(all.bottom, rect_.bottom);

  // SavePng creates no folders, so this one has to exist first. The result is ignored because the
  // call also fails when the folder is already there; a real problem shows in the SavePng check.
  CreateDirectoryA("..\\screens", nullptr);
  EXPECT_TRUE(testing_support::SavePng(canvas.Snapshot(), "..\\screens\\markup.png"));
}

TEST_F(MarkupDrawTest, DrawingKeepsTheMeasuredTablesAndTheDcState) {
  Canvas canvas(360, 140);
  HDC dc = canvas.dc();
  const HGDIOBJ font = ::GetCurrentObject(dc, OBJ_FONT);
  ::SetTextColor(dc, RGB(1, 2, 3));
  ::SetBkColor(dc, RGB(4, 5, 6));
  ::SetBkMode(dc, OPAQUE);
  // Italic, the background colour, the text colour and the right alignment are never closed. The
  // DC can only come back with its old font and colours if the pass restores them itself at the
  // end.
  const std::string text = std::string("<b><i>x</b>\tb<cb=FFFF00>y<ct=FF0000><al_r>z<br>") + kTurnOff;
  RECT rect{0, 0, 360, 140};
  SIZE size = DrawMarkup(context_, dc, rect, text.c_str(), true);
  const auto widths = Widths(), heights = Heights();
  const auto stops = Table(context_.tabStops);
  SIZE drawn = DrawMarkup(context_, dc, rect, text.c_str(), false);
  EXPECT_EQ(drawn.cy, size.cy);
  EXPECT_EQ(Widths(), widths);
  EXPECT_EQ(Heights(), heights);
  EXPECT_EQ(Table(context_.tabStops), stops);
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), font);
  EXPECT_EQ(::GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(::GetBkColor(dc), RGB(4, 5, 6));
  EXPECT_EQ(::GetBkMode(dc), OPAQUE);
}

// A display DC in text mode is measured through the context's own DC; one
// that a mapping mode or character spacing makes measure otherwise is
// measured itself. Both must give what the caller's DC would.
TEST_F(MarkupDrawTest, MeasuringAgreesWithTheCallersDcAndHonoursItsSpacing) {
  // More font variants than the context keeps, so that the font its own DC
  // holds is replaced while the texts go round.
  const std::string texts[] = {kTurnOff, "<b>bold</b> <i>italic</i> <u>under</u> <s>struck</s> plain",
                               "<b><i>both</i></b><u><s>two</s></u>\tcolumn<br>next line", "plain words only"};
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      const SIZE plain = Measure(text);
      const auto widths = Widths(), heights = Heights(), stops = Table(context_.tabStops);
      // The same geometry through a mapping mode: measured in this DC itself.
      Canvas mapped(8, 8);
      ::SetMapMode(mapped.dc(), MM_ANISOTROPIC);
      ::SetWindowExtEx(mapped.dc(), 1, 1, nullptr);
      ::SetViewportExtEx(mapped.dc(), 1, 1, nullptr);
      const SIZE inMapped = Measure(text, mapped.dc());
      EXPECT_EQ(inMapped.cx, plain.cx);
      EXPECT_EQ(inMapped.cy, plain.cy);
      EXPECT_EQ(Widths(), widths);
      EXPECT_EQ(Heights(), heights);
      EXPECT_EQ(Table(context_.tabStops), stops);
    }
  }
  // Spacing the caller's DC adds between characters is what TextOutA draws
  // there, so the layout counts it: three pixels after each of "abc".
  Canvas spaced(8, 8);
  ::SetTextCharacterExtra(spaced.dc(), 3);
  EXPECT_EQ(Measure("abc", spaced.dc()).cx, Measure("abc").cx + 9);
}

TEST_F(MarkupDrawTest, EmptyTextMeasuresNothingAndDrawsNothing) {
  Canvas canvas(40, 40);
  // Fills the tables first, so the zero counts below show that measuring an empty text clears what
  // an earlier text left.
  Measure("abc");
  // The cast gives both list entries one type; a bare nullptr would stop the compiler from
  // deducing the list's element type.
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    RECT rect{0, 0, 40, 40};
    SIZE size = DrawMarkup(context_, canvas.dc(), rect, text, true);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_EQ(context_.lineWidths.count(), 0);
    EXPECT_EQ(context_.lineHeights.count(), 0);
    size = DrawMarkup(context_, canvas.dc(), rect, text, false);
    EXPECT_EQ(size.cy, 0);
  }
  EXPECT_TRUE(Ink(canvas, 0, 0, 40, 40).empty());
}

TEST_F(MarkupDrawTest, BreaksMoveDownByTheirCountTimesTheLineHeight) {
  const int h = BaseHeight();
  // Lines and heights are separate because a break count adds height, not table entries:
  // "a<br=2>b" is two lines but three base heights. Counts of 0 or -7 act as 1, and an unclosed
  // "<" or "<b" stays on its line without breaking it.
  struct Case {
    const char* text;
    int lines;
    int heights;  // in base heights
  } cases[] = {
      {"a", 1, 1},         {"a<br>", 2, 2},      {"a<br>b", 2, 2},      {"a\nb", 2, 2},
      {"a<br=0>b", 2, 2},  {"a<br=2>b", 2, 3},   {"a</br>b", 2, 2},     {"a<br 2>b", 2, 2},
      {"a<br=-7>b", 2, 2}, {"<", 1, 1},          {"a<b", 1, 1},         {"\r", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SIZE size = Measure(c.text);
    EXPECT_EQ(context_.lineHeights.count(), c.lines);
    EXPECT_EQ(size.cy, c.heights * h);
  }
}

TEST_F(MarkupDrawTest, WrapsAtBlanksAndPunctuationAndCutsLongWords) {
  struct Case {
    const char* text;
    const char* fits;  // the wrap width is this string's extent
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb", "aaa b", {"aaa", "bbb"}},
      // A blank that does not fit breaks before itself, so the blanks that
      // fit stay on the line; those after the break are dropped.
      {"aaa   bbb", "aaa ", {"aaa ", "bbb"}},
      {"aaa,bbb", "aaa,b", {"aaa", ",bbb"}},    // punctuation starts the next line
      {"abcdefgh", "abcde", {"abcde", "fgh"}},  // a word wider than the line is cut
      {" abcdefgh", " abcde", {" abcde", "fgh"}},  // a leading blank is placed, not a break
      {"ab<b></b> cd", "ab c", {"ab c", "d"}},  // blanks after a tag are placed too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Setting the limit to a string's extent makes the cases independent of the font. For "aaa
    // bbb" there is room for "aaa b", so the second word doesn't fit and the break falls at the
    // blank, which counts in neither line's width.
    context_.maxTextWidth = TextWidth(c.fits);
    Measure(c.text);
    std::vector<int> expected;
    for (const std::string& line : c.lines) expected.push_back(TextWidth(line));
    EXPECT_EQ(Widths(), expected);
  }
}

TEST_F(MarkupDrawTest, WrapWidthNarrowerThanACharacterPlacesOneCharacterPerLine) {
  for (int width : {0, 1, -50}) {
    context_.maxTextWidth = width;
    SIZE size = Measure("abc de");
    EXPECT_EQ(context_.lineWidths.count(), 5) << width;  // the blank is dropped at a break
    // Holds as long as "d" is at least as wide as the other four letters in the status font.
    EXPECT_EQ(size.cx, TextWidth("d"));
  }
}

TEST_F(MarkupDrawTest, TabsAlignSecondColumnsThreeBlanksPastTheLongestFirst) {
  // The longer first column sets the stop for both lines, so the "H" after the short "x" starts
  // just as far right. The two lines also check that a tab character and <t> behave alike.
  const int stop = TextWidth("wwww") + TextWidth("   ");
  Canvas canvas(300, 60);
  MeasureAndDraw(canvas, "x\tH<br>wwww<t>H", 0, 0);
  EXPECT_EQ(Widths(), (std::vector<int>{stop + TextWidth("H"), stop + TextWidth("H")}));
  EXPECT_EQ(context_.tabStops.At(0), stop);
  // Drawn, both H start at the stop, with nothing between the columns.
  const int firstColumn[] = {TextWidth("x"), TextWidth("wwww")};
  for (int line = 0; line < 2; ++line) {
    // The search begins one pixel before the stop and allows two after it, since a glyph's ink
    // needn't start exactly at its origin.
    Box box = Ink(canvas, stop - 1, LineTop(line), 300, LineTop(line + 1));
    ASSERT_FALSE(box.empty());
    EXPECT_LE(box.left, stop + 2) << line;
    EXPECT_TRUE(Ink(canvas, firstColumn[line] + 1, LineTop(line), stop - 1, LineTop(line + 1)).empty())
        << line;
  }
}

TEST_F(MarkupDrawTest, AlignmentPlacesEachLineInTheRectangle) {
  struct Case {
    const char* tag;
    int expectedLeft;  // of the line "HHH" (width w) in a rectangle 240 wide at x 10
  };
  const int w = TextWidth("HHH");
  // With w = 30 the line starts at 10, at 10 + 105 = 115 when centred, and at 10 + 210 = 220 when
  // right-aligned. In the last case the later tag wins over the earlier one.
  const Case cases[] = {{"", 10}, {"<al_c>", 10 + (240 - w) / 2}, {"<al_r>", 10 + 240 - w},
                        {"<al_r><al_l>", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Canvas canvas(300, 60);
    MeasureAndDraw(canvas, std::string(c.tag) + "HHH<br><hr=100%>", 10, 5, 240);
    Box box = Ink(canvas, 0, 0, 300, LineTop(1));
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, c.expectedLeft);
    EXPECT_LE(box.left, c.expectedLeft + 2);
    EXPECT_LT(box.right, c.expectedLeft + w);
    // A full-width rule fills the rectangle, whatever the alignment.
    const int ruleY = LineTop(1) + context_.lineHeights.At(1) / 2;
    EXPECT_EQ(canvas.At(10, ruleY), kInk);
    // The rectangle runs from 10 to 250 with its right edge excluded, so 249 is the last pixel of
    // the rule.
    EXPECT_EQ(canvas.At(249, ruleY), kInk);
    EXPECT_EQ(canvas.At(250, ruleY), kWhite);
  }
}

// A line moves as a whole: a rule or tab at its start moves with its text.
TEST_F(MarkupDrawTest, AlignedLinesMoveTheirRulesAndTabsWithTheirText) {
  const int w = TextWidth("HHH");
  struct Case {
    const char* tag;
    int shift;  // of a line w + 30 wide in a rectangle 240 wide
  };
  // The line is the 30-pixel rule plus the text. With w = 30 it is 60 wide, which gives a shift of
  // 90 when centred and 180 when right-aligned.
  const Case cases[] = {{"", 0}, {"<al_c>", (240 - (w + 30)) / 2}, {"<al_r>", 240 - (w + 30)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Canvas canvas(300, 40);
    MeasureAndDraw(canvas, std::string(c.tag) + "<hr=30>HHH", 10, 5, 240);
    const int left = 10 + c.shift;
    const int ruleY = 5 + context_.lineHeights.At(0) / 2;
    Box rule = Ink(canvas, 0, ruleY, 300, ruleY + 1);
    Box text = Ink(canvas, left + 30, 0, 300, 40);
    ASSERT_FALSE(rule.empty());
    EXPECT_EQ(rule.left, left) << "the rule starts the line";
    EXPECT_TRUE(Ink(canvas, 0, 0, left, 40).empty()) << "nothing left of the line";
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.left, left + 30 + 2) << "the text follows the rule";
    EXPECT_LT(text.right, left + 30 + w);
  }
  // A percentage rule is drawn of the rectangle, and its line centred by
  // that length, not by the widest line it was measured against.
  {
    Canvas canvas(300, 60);
    MeasureAndDraw(canvas, "<al_c>HHHHHHHH<br><hr=50%>", 10, 5, 240);
    const int ruleY = LineTop(1) + context_.lineHeights.At(1) / 2;
    Box rule = Ink(canvas, 0, ruleY, 300, ruleY + 1);
    ASSERT_FALSE(rule.empty());
    // Half of 240 is 120, which leaves 60 on either side, so the rule covers 70 to 189. Centring
    // by the measured width, which depends on the line of H's, would put it elsewhere.
    EXPECT_EQ(rule.left, 10 + 60);
    EXPECT_EQ(rule.right, 10 + 60 + 120 - 1);
  }
  // A tab at the start of a centred line: its column moves with the line.
  Canvas canvas(300, 60);
  MeasureAndDraw(canvas, "<al_c>\tHHH<br>wwwwwwww", 10, 5, 240);
  const int lineWidth = context_.lineWidths.At(0);
  const int left = 10 + (240 - lineWidth) / 2;
  Box first = Ink(canvas, 0, 5, 300, LineTop(1));
  ASSERT_FALSE(first.empty());
  EXPECT_GE(first.left, left + context_.tabStops.At(0));
  EXPECT_LE(first.right, left + lineWidth);
}

TEST_F(MarkupDrawTest, CentredTextInAWideRectangleBreaksWhereItWasMeasured) {
  Canvas canvas(600, 200);
  MeasureAndDraw(canvas, std::string("<al_c>") + kTurnOff, 0, 0, 560);
  ExpectBodyLines(canvas, kTurnOffBody, [](int width) { return (560 - width) / 2; });
}

TEST_F(MarkupDrawTest, RulesRunTheirLengthInTheTextColour) {
  struct Case {
    const char* text;
    // Expected pixels in a rectangle 240 wide: a bare <hr> runs 100, and 50% runs 120. A
    // percentage without a number and a negative length draw nothing.
    int length;
  } cases[] = {{"<hr>", 100}, {"<hr=50>", 50}, {"<hr=50%>", 120}, {"<hr=%>", 0},
               {"<ct=0x0000FF><hr=30>", 30}, {"<hr=-40>", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Canvas canvas(300, 40);
    MeasureAndDraw(canvas, c.text, 10, 5, 240);
    Box box = Ink(canvas, 0, 0, 300, 40);
    if (c.length == 0) {
      EXPECT_TRUE(box.empty());
      continue;
    }
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right - box.left + 1, c.length);
    EXPECT_EQ(box.top, box.bottom) << "one pixel high";
    EXPECT_EQ(box.top, 5 + BaseHeight() / 2);
  }
  Canvas canvas(300, 40);
  MeasureAndDraw(canvas, "<ct=0x0000FF><hr=30>", 0, 0);
  EXPECT_EQ(canvas.At(5, BaseHeight() / 2), RGB(255, 0, 0));
}

TEST_F(MarkupDrawTest, PixelRuleWiderThanTheWrapWidthWidensOnlyItsLine) {
  SIZE size = Measure(std::string("<hr=400><br>") + kTurnOff);
  EXPECT_EQ(size.cx, 400);
  std::vector<int> widths = Widths();
  for (size_t i = 1; i < widths.size(); ++i) {
    if (i != 2) {  // line 2 is the 100% rule
      EXPECT_LE(widths[i], 300) << i;
    }
  }
}

TEST_F(MarkupDrawTest, FontAndColourTagsChangeWhatIsMeasuredAndDrawn) {
  // One </b> ends bold however often it was opened, tag names ignore case, and "<<" puts a literal
  // "<" in the text, so "<<b>" measures as "<b>".
  struct WidthCase {
    const char* text;
    int expected;
  } widths[] = {
      {"<b>x</b>x", TextWidth("x", true) + TextWidth("x")},
      {"<b><b>x</b>x", TextWidth("x", true) + TextWidth("x")},  // no stack of styles
      {"<B>x</b>x", TextWidth("x", true) + TextWidth("x")},
      {"<<b>", TextWidth("<b>")},
  };
  for (const WidthCase& c : widths) {
    EXPECT_EQ(Measure(c.text).cx, c.expected) << c.text;
  }

  // The two notations order their bytes differently. 0x0000FF is a COLORREF value, with red in the
  // low byte, while FF0000 without the prefix reads as red, green, blue; both give red. A colour
  // index of 30 or -1 leaves the current colour unchanged.
  struct ColorCase {
    const char* text;
    COLORREF ink;
  } colors[] = {
      {"<ct=0x0000FF>H", RGB(255, 0, 0)}, {"<ct=FF0000>H", RGB(255, 0, 0)},
      {"<ct=FF0000></ct>H", kInk},        {"<cti=11>H", RGB(0, 0, 255)},
      {"<cti=30>H", kInk},                {"<cti=-1>H", kInk},
  };
  for (const ColorCase& c : colors) {
    SCOPED_TRACE(c.text);
    Canvas canvas(60, 30);
    MeasureAndDraw(canvas, c.text, 0, 0);
    Box box = Ink(canvas, 0, 0, 60, 30);
    ASSERT_FALSE(box.empty());
    // The H's left stem is solid ink.
    bool found = false;
    for (int y = box.top; y <= box.bottom; ++y) found |= canvas.At(box.left, y) == c.ink;
    EXPECT_TRUE(found);
  }

  // A background behind the text between <cb> and </cb> only.
  Canvas canvas(120, 30);
  MeasureAndDraw(canvas, "<cb=FFFF00>HH</cb>HH<cbi=11>H<cbi=99>", 0, 0);
  // The probes lie one pixel inside each pair of letters and near the top of the line, where the
  // background shows rather than a letter's stem.
  const int hh = TextWidth("HH");
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 0));
  EXPECT_EQ(canvas.At(hh + 1, 1), kWhite);
  EXPECT_EQ(canvas.At(2 * hh + 1, 1), RGB(0, 0, 255));
}

TEST_F(MarkupDrawTest, IconsSitOnTheLineBottomAndImageListImagesOnItsTop) {
  context_.baseFont.lfHeight = -30;  // a line much taller than the pictures
  const int h = BaseHeight();
  ASSERT_GT(h, 24);

  SIZE own = Measure("<icon=1009>");
  EXPECT_TRUE(own.cx == 16 || own.cx == 24 || own.cx == 32 || own.cx == 48) << own.cx;
  // The line grows only when the icon is taller than the text: with h = 35, a 32-pixel icon leaves
  // it at 35 and a 48-pixel icon raises it to 48.
  EXPECT_EQ(own.cy, std::max<LONG>(h, own.cx));

  Canvas canvas(120, 60);
  MeasureAndDraw(canvas, "H<icon=1009 cx=16 cy=16><icon=4242>", 0, 0);
  EXPECT_EQ(measured_.cx, TextWidth("H") + 16) << "a missing icon takes no width";
  const int x = TextWidth("H");
  // With h = 35 a 16-pixel icon covers rows 19 to 34, so the rows above it in its column must be
  // blank.
  EXPECT_TRUE(Ink(canvas, x, 0, x + 16, h - 16).empty());
  Box icon = Ink(canvas, x, h - 16, x + 16, h);
  EXPECT_FALSE(icon.empty());
  EXPECT_TRUE(Ink(canvas, x + 16, 0, 120, 60).empty());

  sombrel::UniqueHandle<HIMAGELIST, sombrel::HandleTraits<HIMAGELIST, ::ImageList_Destroy>> list(
      ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  {
    Canvas red(16, 16, RGB(255, 0, 0));
    sombrel::UniqueBitmap picture(::CreateCompatibleBitmap(red.dc(), 16, 16));
    sombrel::UniqueMemoryDc dc(::CreateCompatibleDC(red.dc()));
    {
      // The inner scope deselects the bitmap before the image list takes it, because a bitmap can
      // be selected into only one DC at a time.
      sombrel::SelectionScope selection(dc.get(), picture.get());
      ::BitBlt(dc.get(), 0, 0, 16, 16, red.dc(), 0, 0, SRCCOPY);
    }
    // The mask colour is green and the picture is plain red, so no pixel becomes transparent. The
    // returned index 0 is the one <ilst=0> refers to; 1 and -1 lie outside the list and take no
    // width.
    ASSERT_EQ(::ImageList_AddMasked(list.get(), picture.get(), RGB(0, 255, 0)), 0);
  }
  context_.imageList = list.get();
  context_.imageListIconSize = SIZE{16, 16};
  Canvas listCanvas(120, 60);
  MeasureAndDraw(listCanvas, "H<ilst=0><ilst=1><ilst=-1>", 0, 0);
  EXPECT_EQ(measured_.cx, x + 16);
  EXPECT_EQ(listCanvas.At(x + 8, 1), RGB(255, 0, 0));
  EXPECT_EQ(listCanvas.At(x + 8, 15), RGB(255, 0, 0));
  EXPECT_EQ(listCanvas.At(x + 8, 17), kWhite);
  // The list is destroyed when the test body ends, while the context lives on in the fixture, so
  // the pointer is dropped first.
  context_.imageList = nullptr;
}

TEST_F(MarkupDrawTest, BitmapsStretchAndDropTheirMaskColour) {
  const int h = BaseHeight();
  const COLORREF magenta = RGB(255, 0, 255), blue = RGB(0, 0, 255);
  // The picture is 8 by 4, magenta on the left and blue on the right. With mask the magenta isn't
  // drawn and the white canvas shows. In the last case the negative width falls back to the
  // picture's own 8 and the huge height is held to 1024, which the canvas of 1100 rows can still
  // show.
  struct Case {
    const char* text;
    int cx, cy;
    COLORREF leftHalf;
  } cases[] = {
      {"<bmp=7001>", 8, 4, magenta},
      {"<bmp=7001 cx=16 cy=8>", 16, 8, magenta},
      {"<bmp=7001 mask>", 8, 4, kWhite},
      {"<bmp=7001 cx=-3 cy=99999999 mask>", 8, 1024, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Canvas canvas(40, 1100);
    MeasureAndDraw(canvas, c.text, 0, 0);
    EXPECT_EQ(measured_.cx, c.cx);
    const int lineHeight = std::max(h, c.cy);
    EXPECT_EQ(measured_.cy, lineHeight);
    const int bottom = lineHeight - 1;
    EXPECT_EQ(canvas.At(c.cx / 4, bottom), c.leftHalf);
    EXPECT_EQ(canvas.At(3 * c.cx / 4, bottom), blue);
    EXPECT_EQ(canvas.At(3 * c.cx / 4, lineHeight - c.cy), blue);
    // When the picture sets the line's height its top row is row 0, and there is no row above it
    // to check.
    if (lineHeight > c.cy) {
      EXPECT_EQ(canvas.At(3 * c.cx / 4, lineHeight - c.cy - 1), kWhite);
    }
    EXPECT_EQ(canvas.At(c.cx, bottom), kWhite);
  }
  EXPECT_EQ(Measure("<bmp=4243>x<bmp=0>").cx, TextWidth("x"));
}

TEST_F(MarkupDrawTest, HostileMarkupStaysBoundedAndFinishes) {
  std::string manyBreaks, manyTabs, longWord(200000, 'w'), manyRules;
  // These add up to 90,000,000 line heights, so the total has to be limited as it grows and not
  // just for a single tag.
  for (int i = 0; i < 3000; ++i) manyBreaks += "<br=30000>";
  for (int i = 0; i < 5000; ++i) manyTabs += "x<t>";
  for (int i = 0; i < 100; ++i) manyRules += "<hr=2147483647><hr=99999%>";
  const std::string cases[] = {
      "<br=2147483647>x",  "<br=-2147483648>x", "<hr=99999999>",      "<hr=-99999999%>x",
      "<hr=2147483647%>x", manyRules,           manyBreaks,          manyTabs,
      longWord,            "<icon=99999>",      "<icon=1009 cx=-5 cy=2147483647>",
      "<icon=65536>",      "<bmp=-1 mask=7>",   "<img=nothing cx=9>", "<ilst=5>",
      "<cti=300><cbi=-2147483648>x", "<t=99999>x", "<b",           "x<",
      "<<<<<",             "\t\t\t\n\n\r",      std::string("a\0b", 3),
  };
  Canvas canvas(200, 200);
  // Texts are passed as C strings, so the last case, with a zero byte in the middle, is laid out
  // as just "a".
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    SIZE size = Measure(text);
    EXPECT_GE(size.cx, 0);
    EXPECT_LE(size.cx, kMaxExtent);
    EXPECT_GE(size.cy, 0);
    EXPECT_LE(size.cy, kMaxExtent);
    EXPECT_EQ(context_.lineWidths.count(), context_.lineHeights.count());
    for (int w : Widths()) EXPECT_TRUE(w >= 0 && w <= kMaxExtent);
    RECT rect{0, 0, 200, 200};
    SIZE drawn = DrawMarkup(context_, canvas.dc(), rect, text.c_str(), false);
    EXPECT_EQ(drawn.cy, size.cy);
  }
  // A long word is cut into lines no wider than the wrap width.
  Measure(longWord);
  // 200,000 letters make more than 1000 lines as long as fewer than 200 of them fit in 300 pixels.
  EXPECT_GT(context_.lineWidths.count(), 1000);
  for (int w : Widths()) ASSERT_LE(w, 300);
}

TEST_F(MarkupDrawTest, DrawingAfterDifferentTablesStaysSafe) {
  // Tables from another text (or none at all): the drawing pass reads them
  // bounds-checked and finishes.
  Canvas canvas(300, 200);
  RECT rect{0, 0, 300, 200};
  // Leaves tables for a single line without tabs, while the text drawn next has four lines and two
  // tabs.
  Measure("a");
  DrawMarkup(context_, canvas.dc(), rect, "<al_c>x\ty\tz<br>a<br>b<br><hr=50%>c", false);
  context_.lineWidths.Clear();
  context_.lineHeights.Clear();
  context_.tabStops.Clear();
  SIZE drawn = DrawMarkup(context_, canvas.dc(), rect, "<al_r>x\ty<br>b", false);
  // With the tables empty, the height can only come from the drawing pass's own layout of the two
  // lines.
  EXPECT_EQ(drawn.cy, 2 * BaseHeight());
}

using testing_support::GdiHeadroom;

TEST_F(MarkupDrawTest, ThousandPassesLeakNoGdiObject) {
  Canvas canvas(300, 200);
  HIMAGELIST list = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_NE(list, nullptr);
  {
    sombrel::UniqueBitmap picture(::CreateCompatibleBitmap(canvas.dc(), 16, 16));
    ::ImageList_AddMasked(list, picture.get(), RGB(0, 255, 0));
  }
  context_.imageList = list;
  context_.imageListIconSize = SIZE{16, 16};
  // Brings together styled fonts, a background, an icon, a stretched and a masked bitmap, an image
  // list picture and rules, so a handle leaked by one of these paths adds up over the loop.
  const std::string text = std::string("<b><i><u><s>x</s></u></i></b>\t<cb=FF0000>y</cb>") +
                           "<icon=1009 cx=16 cy=16><bmp=7001 cx=9><bmp=7001 mask><ilst=0>"
                           "<al_c><hr=50><br><hr=100%><br>" +
                           kTurnOff;
  RECT rect{0, 0, 300, 200};
  DrawMarkup(context_, canvas.dc(), rect, text.c_str(), true);  // warms up caches
  DrawMarkup(context_, canvas.dc(), rect, text.c_str(), false);
  const int before = GdiHeadroom();
  ASSERT_GT(before, 1000);
  for (int i = 0; i < 1000; ++i) {
    DrawMarkup(context_, canvas.dc(), rect, text.c_str(), true);
    DrawMarkup(context_, canvas.dc(), rect, text.c_str(), false);
  }
  // Exact equality is meant: one object lost anywhere in the 2000 passes is enough to fail.
  EXPECT_EQ(GdiHeadroom(), before);
  // Cleared before the list is destroyed, so the context never holds a dead handle.
  context_.imageList = nullptr;
  ::ImageList_Destroy(list);
}

TEST(MarkupIconSize, IsTwiceTheHotSpotOrNothing) {
  EXPECT_EQ(sombrel::GetIconSize(nullptr).cx, 0);
  // The value is widened from 32 bits without sign, so in a 64-bit build it is 0x00000000FFFFFFFF
  // and not the all-ones handle.
  SIZE allOnes = sombrel::GetIconSize(reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0xFFFFFFFFu)));
  EXPECT_EQ(allOnes.cx, 0);
  EXPECT_EQ(allOnes.cy, 0);
  // Loaded without LR_SHARED, so the test owns the icon. Windows puts an icon's hot spot at its
  // centre, (16, 16) for this size, and doubling it gives the expected 32.
  sombrel::UniqueIcon icon(static_cast<HICON>(::LoadImageA(
      sombrel::PluginModule(), MAKEINTRESOURCEA(kButtonIconId), IMAGE_ICON, 32, 32, 0)));
  ASSERT_TRUE(icon);
  SIZE size = sombrel::GetIconSize(icon.get());
  EXPECT_EQ(size.cx, 32);
  EXPECT_EQ(size.cy, 32);
}

}  // namespace
