// A tip's words without its markup, as a screen reader gets them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tooltip/markup_plain_text.h"

namespace {

// The buffer is filled with x first, so the returned string can only end where the conversion
// itself wrote its terminating zero. The size passed on may be smaller than the buffer but must
// not exceed its 512 bytes.
std::string Plain(const char* markup, int size = 512) {
  char out[512];
  std::memset(out, 'x', sizeof(out));
  sombrel::MarkupPlainText(markup, out, size);
  return out;
}

TEST(MarkupPlainText, KeepsTheWordsWithOneBlankBetweenPartsAndNoneAtTheEnds) {
  struct Case {
    const char* markup;
    const char* plain;
  } cases[] = {
      {"<b>Log off (L)</b><br><hr=100%><br>Ends your session.", "Log off (L) Ends your session."},
      {"Close this window", "Close this window"},
      {"open.<br>(You can", "open. (You can"},
      {"a<t>b\tc\nd", "a b c d"},
      {"<ct=0x0000FF>red</ct> and <i>it</i><u>al</u>", "red and ital"},
      {"x << y", "x < y"},
      {"  <br>  lead and trail  <br> ", "lead and trail"},
      {"<img src=\"a.png\" cx=4 cy=4><icon=5>pictures say nothing", "pictures say nothing"},
      {"<unknown>tag</unknown>", "tag"},
      {"unclosed <b", "unclosed"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup ? c.markup : "(null)");
    EXPECT_EQ(Plain(c.markup), c.plain);
  }
}

TEST(MarkupPlainText, IsCutToItsBufferWithoutABlankAtTheCut) {
  // The size counts the terminating zero: 5 leaves room for "abc " and the blank at the cut is
  // dropped, while 6 leaves room for "abc d". A size of 1 holds the zero alone.
  EXPECT_EQ(Plain("abc def", 5), "abc");
  EXPECT_EQ(Plain("abc def", 4), "abc");
  EXPECT_EQ(Plain("abc def", 6), "abc d");
  EXPECT_EQ(Plain("abc", 1), "");
  // With size 0 not even the terminator may be written.
  char untouched[4] = {'x', 'x', 'x', 'x'};
  sombrel::MarkupPlainText("abc", untouched, 0);
  EXPECT_EQ(untouched[0], 'x');
}

}  // namespace
