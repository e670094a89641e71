// Markup layout under a double-byte ANSI code page (932, Japanese). This
// executable is run with a Japanese locale, which gives Wine's processes
// that code page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen.h"
#include "tooltip/draw_markup.h"
#include "ui/plugin_module.h"

using sombrel::DrawMarkup;
using sombrel::MarkupContext;

namespace {

LOGFONTA StatusFont() {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return metrics.lfStatusFont;
}

// n hiragana in code page 932: two bytes each.
std::string Hiragana(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += static_cast<char>(0x82);
    text += static_cast<char>(0xA0 + i % 80);
  }
  return text;
}

class MarkupCodePage932 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::GetACP(), 932u) << "run this test with LC_ALL=ja_JP.UTF-8 (a generated ja_JP.UTF-8 locale)";
    context_.resourceModule = sombrel::PluginModule();
    context_.baseFont = StatusFont();
    context_.colors[17] = RGB(0, 0, 0);
  }
  SIZE Measure(const std::string& text, int wrapWidth) {
    context_.maxTextWidth = wrapWidth;
    RECT rect{0, 0, wrapWidth, 300};
    return DrawMarkup(context_, canvas_.dc(), rect, text.c_str(), true);
  }

  MarkupContext context_;
  testing_support::Canvas canvas_{8, 8};
};

// Wine's GetTextExtentExPointA may write one extent per byte, and twice per
// lead byte when the font's code page is not the process's: far more
// extents than characters.
TEST_F(MarkupCodePage932, LongDoubleByteTextsAtWideWrapWidthsMeasureAndDraw) {
  for (int count : {512, 1023, 1024, 1500}) {
    for (int width : {300, 738, 2000, 100000}) {
      SCOPED_TRACE(std::to_string(count) + " characters at " + std::to_string(width) + " px");
      const std::string text = Hiragana(count) + "<br>" + Hiragana(count / 3) + " " + Hiragana(7);
      SIZE measured = Measure(text, width);
      EXPECT_GT(measured.cy, 0);
      EXPECT_LE(measured.cx, width);
      testing_support::Canvas canvas(measured.cx > 0 ? measured.cx : 1, measured.cy > 0 ? measured.cy : 1);
      RECT rect{0, 0, measured.cx, measured.cy};
      SIZE drawn = DrawMarkup(context_, canvas.dc(), rect, text.c_str(), false);
      EXPECT_EQ(drawn.cy, measured.cy);
    }
  }
}

// What the layout's extent buffer is sized for: never more than two extents
// per byte measured.
TEST_F(MarkupCodePage932, TheSystemWritesAtMostTwoExtentsPerByte) {
  HFONT font = ::CreateFontIndirectA(&context_.baseFont);
  HGDIOBJ old = ::SelectObject(canvas_.dc(), font);
  const std::string text = Hiragana(300);
  const int bytes = static_cast<int>(text.size());
  std::vector<int> extents(4 * bytes + 16, -12345);
  int fit = 0;
  SIZE size{};
  ASSERT_TRUE(::GetTextExtentExPointA(canvas_.dc(), text.data(), bytes, 1000000, &fit, extents.data(), &size));
  int last = -1;
  for (int i = 0; i < static_cast<int>(extents.size()); ++i)
    if (extents[i] != -12345) last = i;
  EXPECT_LT(last, 2 * bytes);
  ::SelectObject(canvas_.dc(), old);
  ::DeleteObject(font);
}

// A double-byte character is never split at a wrap.
TEST_F(MarkupCodePage932, WrappedLinesEndOnWholeCharacters) {
  const std::string text = Hiragana(200);
  Measure(text, 300);
  ASSERT_GT(context_.lineWidths.count(), 1);
  for (int i = 0; i < context_.lineWidths.count(); ++i) EXPECT_LE(context_.lineWidths.At(i), 300) << i;
}

// Japanese line breaking: a 、 or 。 never starts a line. The line breaks
// after the mark; when the mark itself no longer fits, the character before
// it goes down with it.
TEST_F(MarkupCodePage932, AJapaneseCommaNeverStartsALine) {
  const std::string comma = "\x81\x41";  // 、 in code page 932
  const std::string before = Hiragana(12), after = Hiragana(12);
  const std::string text = before + comma + after;
  HFONT font = ::CreateFontIndirectA(&context_.baseFont);
  HGDIOBJ old = ::SelectObject(canvas_.dc(), font);
  auto width = [&](const std::string& part) {
    SIZE size{};
    ::GetTextExtentPoint32A(canvas_.dc(), part.data(), static_cast<int>(part.size()), &size);
    return static_cast<int>(size.cx);
  };
  const int withComma = width(before + comma);
  const int lastCharacterDown = width(before.substr(0, before.size() - 2));
  const struct {
    const char* what;
    int wrapWidth;
    int firstLine;
  } cases[] = {
      {"the comma fits: the line ends with it", width(before + comma + after.substr(0, 6)), withComma},
      {"the comma does not fit: it takes the character before it down", width(before) + 1, lastCharacterDown},
  };
  ::SelectObject(canvas_.dc(), old);
  ::DeleteObject(font);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Measure(text, c.wrapWidth);
    ASSERT_GT(context_.lineWidths.count(), 1);
    EXPECT_EQ(context_.lineWidths.At(0), c.firstLine);
  }
}

}  // namespace
