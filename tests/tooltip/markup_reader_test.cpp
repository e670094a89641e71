// The markup reader: how texts are cut into pieces and tags, and what each
// tag's value and attributes read as.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tooltip/markup_reader.h"
#include "tooltip/markup_value.h"

using sombrel::CCountedString;
using sombrel::CMarkupReader;
using sombrel::MarkupItem;
using sombrel::MarkupKind;

namespace {

// The reader hands these back for colour tags without a value. They differ from each other so that
// a mix-up of text and background shows in the expected strings.
constexpr COLORREF kTextDefault = 0x111111;
constexpr COLORREF kBackDefault = 0x222222;

// These short names are what the expected strings below are written in. They name the kind that
// was read, not the spelling in the markup, so al_l comes out as "al". The "!" is reached only by
// a value outside the listed kinds.
const char* KindName(MarkupKind kind) {
  switch (kind) {
    case MarkupKind::Text: return "text";
    case MarkupKind::Unknown: return "?";
    case MarkupKind::Bold: return "b";
    case MarkupKind::Italic: return "i";
    case MarkupKind::Underline: return "u";
    case MarkupKind::StrikeOut: return "s";
    case MarkupKind::Break: return "br";
    case MarkupKind::Tab: return "t";
    case MarkupKind::TextColor: return "ct";
    case MarkupKind::TextColorIndex: return "cti";
    case MarkupKind::BackColor: return "cb";
    case MarkupKind::BackColorIndex: return "cbi";
    case MarkupKind::AlignLeft: return "al";
    case MarkupKind::AlignCenter: return "al_c";
    case MarkupKind::AlignRight: return "al_r";
    case MarkupKind::Rule: return "hr";
    case MarkupKind::Image: return "img";
    case MarkupKind::ImageListItem: return "ilst";
    case MarkupKind::Icon: return "icon";
    case MarkupKind::Bitmap: return "bmp";
  }
  return "!";
}

// Built from pointer and length, so a zero byte inside the text survives; the EmbeddedZeroIsText
// case depends on that.
std::string Str(const CCountedString& s) { return std::string(s.c_str(), s.length()); }

// One item as "'text'" or "<name:details>", "</name...>" for closing tags.
std::string Describe(const MarkupItem& item) {
  if (item.kind == MarkupKind::Text) return "'" + Str(item.text) + "'";
  std::string out = std::string("<") + (item.closing ? "/" : "") + KindName(item.kind);
  // Starts empty, so kinds that fall to the default branch add nothing after their name.
  char buf[96] = "";
  switch (item.kind) {
    case MarkupKind::Break:
    case MarkupKind::Tab:
    case MarkupKind::TextColorIndex:
    case MarkupKind::BackColorIndex:
    case MarkupKind::ImageListItem:
      std::snprintf(buf, sizeof buf, ":%d", item.number);
      break;
    case MarkupKind::TextColor:
    case MarkupKind::BackColor:
      // A COLORREF keeps red in its lowest byte, so markup that says FF0000 is printed here as
      // 0x0000FF.
      std::snprintf(buf, sizeof buf, ":0x%06X", static_cast<unsigned>(item.number));
      break;
    case MarkupKind::Rule:
      std::snprintf(buf, sizeof buf, ":%d%s", item.number, item.percent ? "%" : "px");
      break;
    case MarkupKind::Image:
      std::snprintf(buf, sizeof buf, ":'%s' %dx%d", item.text.c_str(), item.cx, item.cy);
      break;
    case MarkupKind::Icon:
    case MarkupKind::Bitmap:
      std::snprintf(buf, sizeof buf, ":%d %dx%d", item.number, item.cx, item.cy);
      // The mask is appended behind the number and size already in the buffer, with the room left
      // reduced by what they used. Without a mask nothing is printed, which keeps "no mask" apart
      // from a mask of colour 0.
      if (item.hasMask) {
        std::snprintf(buf + std::strlen(buf), sizeof buf - std::strlen(buf), " mask=0x%06X",
                      static_cast<unsigned>(item.maskColor));
      }
      break;
    default:
      break;
  }
  return out + buf + ">";
}

// Drains a reader and checks its contract on the way: each item must advance the position, which
// rules out an endless loop on odd input, and after the end a further call must still return
// false. All item tests go through here, so they all get these checks.
std::vector<MarkupItem> ReadAll(const CCountedString& text) {
  CMarkupReader reader(text, kTextDefault, kBackDefault);
  std::vector<MarkupItem> items;
  MarkupItem item;
  int last = reader.position();
  while (reader.Next(item)) {
    EXPECT_GT(reader.position(), last) << "every item moves the reader on";
    last = reader.position();
    items.push_back(item);
  }
  EXPECT_FALSE(reader.failed());
  EXPECT_FALSE(reader.Next(item)) << "a finished reader stays finished";
  return items;
}

// Passes the string's own size instead of relying on a terminator, so markup with a zero byte is
// read to its end. Items are joined by one blank, and markup that yields no items gives an empty
// string.
std::string DescribeAll(const std::string& markup) {
  std::string out;
  for (const MarkupItem& item : ReadAll(CCountedString(markup.data(), static_cast<int>(markup.size())))) {
    if (!out.empty()) out += ' ';
    out += Describe(item);
  }
  return out;
}

// The markup and the expectation are std::string because one case holds a zero byte, which a plain
// C string could not carry past that point.
struct ReadCase {
  const char* name;
  std::string markup;
  std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class MarkupRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MarkupRead, Items) { EXPECT_EQ(DescribeAll(GetParam().markup), GetParam().expected); }

// Shared by the suites built on ReadCase. GoogleTest needs these names to be unique within a suite
// and made of letters and digits.
std::string CaseName(const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; }

// Brackets are paired from the left: of three in a row the first two give one literal bracket and
// the third opens a tag. A raw tab or line feed ends the piece before it and becomes an item of
// its own, while a carriage return vanishes without an item. The zero-byte case gives its expected
// length as 5: two quotes, two letters and the zero.
INSTANTIATE_TEST_SUITE_P(
    Text, MarkupRead,
    ::testing::Values(
        ReadCase{"Plain", "plain text", "'plain text'"},
        ReadCase{"Empty", "", ""},
        ReadCase{"DoubledBracketIsOne", "a<<b", "'a<b'"},
        ReadCase{"DoubledBracketStartsNoTag", "<<b>x", "'<b>x'"},
        ReadCase{"ThirdBracketStartsATag", "a<<<b>c", "'a<' <b> 'c'"},
        ReadCase{"LastBracketIsText", "abc<", "'abc<'"},
        ReadCase{"LoneBracket", "<", "'<'"},
        ReadCase{"StrayClosingBracketIsText", "a>b>", "'a>b>'"},
        ReadCase{"NoEntities", "a&amp;b&lt;", "'a&amp;b&lt;'"},
        ReadCase{"CarriageReturnsDropped", "a\r\nb\r", "'a' <br:1> 'b'"},
        ReadCase{"OnlyCarriageReturns", "\r\r", ""},
        ReadCase{"CarriageReturnBeforeTag", "\r<b>", "<b>"},
        ReadCase{"RawTabKeepsTheTextAfterIt", "Name:\tValue<br>x", "'Name:' <t:1> 'Value' <br:1> 'x'"},
        ReadCase{"RawLineFeedKeepsTheTextAfterIt", "one\ntwo>three", "'one' <br:1> 'two>three'"},
        ReadCase{"RawControlsInARow", "\t\n\t", "<t:1> <br:1> <t:1>"},
        ReadCase{"EmbeddedZeroIsText", std::string("a\0b", 3), std::string("'a\0b'", 5)}),
    CaseName);

// What a tag does not understand is skipped up to the closing bracket, and the end of the text
// closes a tag as well. A tab or line feed depends on where it stands: inside a name it is
// skipped, so b, tab, r still reads as br, but after a name or value and a blank it ends the tag,
// and the rest, bracket included, becomes text.
INSTANTIATE_TEST_SUITE_P(
    Tags, MarkupRead,
    ::testing::Values(
        ReadCase{"CaseIgnored", "<B><b>x</b>", "<b> <b> 'x' </b>"},
        ReadCase{"FontTags", "<i></I><U></u><s></S>", "<i> </i> <u> </u> <s> </s>"},
        ReadCase{"Alignment", "<AL_C><al><al_l><Al_R>", "<al_c> <al> <al> <al_r>"},
        ReadCase{"BlanksAroundName", "< b >x", "<b> 'x'"},
        ReadCase{"ControlsInsideNameSkipped", "<b\tr><b\r\nr>", "<br:1> <br:1>"},
        ReadCase{"UnknownIgnored", "<foo=1 bar>x", "<?> 'x'"},
        ReadCase{"EmptyTag", "<>x</>", "<?> 'x' </?>"},
        ReadCase{"SlashAlone", "</ b>x", "</?> 'x'"},
        ReadCase{"RestOfTagSkipped", "<b x=1 y>z", "<b> 'z'"},
        ReadCase{"EndsInsideTag", "x<b", "'x' <b>"},
        ReadCase{"EndsInsideValue", "<br=3", "<br:3>"},
        ReadCase{"TabAfterReadPartEndsTag", "<b \tx>y", "<b> 'x>y'"},
        ReadCase{"LineFeedAfterReadPartEndsTag", "<br=2 \nx>y", "<br:2> 'x>y'"},
        ReadCase{"TabAsName", "<\tx>", "<t:1> 'x>'"},
        ReadCase{"PanelText",
                 "<b>Switch User (W)</b><br><hr=100%><br>Lets another user log on.<br>(Or press L)",
                 "<b> 'Switch User (W)' </b> <br:1> <hr:100%> <br:1> 'Lets another user log on.' "
                 "<br:1> '(Or press L)'"}),
    CaseName);

// A value counts only after an equals sign, so "br 2" keeps the default 1. Numbers follow C
// prefixes: 0x10 is 16 and 010 is 8. A missing value falls back per kind: 1 for br and t, 17 for
// cti, 18 for cbi, 100 pixels for hr, 0 for ilst, and the reader's two defaults for ct and cb.
// Closing tags read values in the same way.
INSTANTIATE_TEST_SUITE_P(
    Values, MarkupRead,
    ::testing::Values(
        ReadCase{"BreakDefault", "<br><br=>", "<br:1> <br:1>"},
        ReadCase{"BreakCounts", "<br=0><br=2><BR=0x10><br=010><br=-1>",
                 "<br:0> <br:2> <br:16> <br:8> <br:-1>"},
        ReadCase{"ClosingBreak", "</br>", "</br:1>"},
        ReadCase{"NoEqualsNoValue", "<br 2>", "<br:1>"},
        ReadCase{"BlanksAndDoubleEquals", "<br = 3><br==4><br=\t5>", "<br:3> <br:4> <br:5>"},
        ReadCase{"ValueEndsAtBlank", "<br=6 7>", "<br:6>"},
        ReadCase{"TabCount", "<t=3><t>", "<t:3> <t:1>"},
        ReadCase{"ColorForms", "<ct=0x0000FF><ct=FF0000><ct=F><ct=#FF0000><ct=0X0000FF>",
                 "<ct:0x0000FF> <ct:0x0000FF> <ct:0x00000F> <ct:0x00F000> <ct:0x000000>"},
        ReadCase{"ColorDefaults", "<ct></ct><cb></cb=FFFF00>",
                 "<ct:0x111111> </ct:0x111111> <cb:0x222222> </cb:0x00FFFF>"},
        ReadCase{"ColorIndexes", "<cti=11><cti><cbi></cbi=3><cti=30>",
                 "<cti:11> <cti:17> <cbi:18> </cbi:3> <cti:30>"},
        ReadCase{"Rules", "<hr><hr=50><hr=50%><hr=%><hr=0x10%>",
                 "<hr:100px> <hr:50px> <hr:50%> <hr:0%> <hr:16%>"},
        ReadCase{"ImageList", "<ilst=3><ilst>", "<ilst:3> <ilst:0>"}),
    CaseName);

// An icon reads at most two attributes and a bitmap three, and an unknown word without a value
// uses up one of them: in "icon=5 foo cx=16" foo takes the first and cx the second. An unknown
// name with a value stops the reading instead, so the cx after "foo=1" is lost. An icon treats
// mask as such an unknown name. The mask is read as a number, not as a colour, which is why FF00FF
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Attributes, MarkupRead,
    ::testing::Values(
        ReadCase{"ImageName", "<img=pic><img=pic cx=16 cy=8><img=pic CX=16 Cy=8>",
                 "<img:'pic' 0x0> <img:'pic' 16x8> <img:'pic' 16x8>"},
        ReadCase{"ImageWithoutName", "<img><img cx=5>", "<img:'' 0x0> <img:'' 5x0>"},
        ReadCase{"NameCannotHoldBlanks", "<img=my pic cx=2>", "<img:'my' 2x0>"},
        ReadCase{"IconDefault", "<icon>", "<icon:0 0x0>"},
        ReadCase{"UnknownAttributeStopsTheRest", "<icon=5 foo=1 cx=16>", "<icon:5 0x0>"},
        ReadCase{"UnknownNameWithoutValueUsesASlot", "<icon=5 foo cx=16>", "<icon:5 16x0>"},
        ReadCase{"AtMostTwoForIcon", "<icon=5 cx=16 cy=12 cx=1>", "<icon:5 16x12>"},
        ReadCase{"MaskOnlyForBitmaps", "<icon=5 mask=3 cx=4>", "<icon:5 0x0>"},
        ReadCase{"MaskWithoutValueIsMagenta", "<bmp=7 mask>", "<bmp:7 0x0 mask=0xFF00FF>"},
        ReadCase{"MaskIsANumber", "<bmp=7 mask=FF00FF>", "<bmp:7 0x0 mask=0x000000>"},
        ReadCase{"ThreeForBitmaps", "<bmp=7 mask=0x00FF00 cx=10 cy=20>",
                 "<bmp:7 10x20 mask=0x00FF00>"},
        ReadCase{"BitmapWithoutMask", "<bmp=7 cx=10>", "<bmp:7 10x0>"}),
    CaseName);

// The first two breaks both have the number 1, so only hasValue tells a written 1 from the
// default. The rule's text keeps the value as written, with its percent sign.
TEST(MarkupReader, ItemsTellWhetherAValueWasWritten) {
  std::vector<MarkupItem> items = ReadAll(CCountedString("<br><br=1><hr=50%><b=3>"));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[0].hasValue);
  EXPECT_TRUE(items[1].hasValue);
  EXPECT_TRUE(items[2].hasValue);
  EXPECT_EQ(Str(items[2].text), "50%");
  EXPECT_FALSE(items[3].hasValue);  // b takes no value
}

// The expected value is signed, as results past INT32_MAX wrap to negative numbers.
struct NumberCase {
  const char* text;
  int32_t expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MarkupNumber : public ::testing::TestWithParam<NumberCase> {};

// The conversion takes a length next to the pointer, so the length is measured here without the
// terminator.
TEST_P(MarkupNumber, Converts) {
  const char* t = GetParam().text;
  EXPECT_EQ(sombrel::MarkupToNumber(t, static_cast<int>(std::strlen(t))), GetParam().expected);
}

// Reading stops at the first character that is no digit of the base, so 08 gives 0: the leading
// zero makes it octal and 8 is no octal digit. Values up to 4294967295 are kept as 32 bits and
// then seen as signed, so 2147483648 becomes INT32_MIN and -4294967295 wraps to 1. Anything larger
// sticks at all bits set, which is -1, whatever its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupNumber,
    ::testing::Values(NumberCase{"100%", 100}, NumberCase{"abc", 0}, NumberCase{"", 0},
                      NumberCase{"-5", -5}, NumberCase{"+7", 7}, NumberCase{"--5", 0},
                      NumberCase{"0x1F", 31}, NumberCase{"0X1fz", 31}, NumberCase{"017", 15},
                      NumberCase{"08", 0}, NumberCase{"0x", 0}, NumberCase{"0xg", 0},
                      NumberCase{"2147483648", INT32_MIN}, NumberCase{"4294967295", -1},
                      NumberCase{"-4294967295", 1}, NumberCase{"4294967296", -1},
                      NumberCase{"99999999999999999999999999", -1},
                      NumberCase{"-99999999999999999999999999", -1},
                      NumberCase{"0xFFFFFFFFFFFF", -1}));

// The expectation is a COLORREF, blue in the high byte and red in the low one, so it often looks
// reversed beside the text.
struct ColorCase {
  const char* text;
  COLORREF expected;
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class MarkupColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(MarkupColor, Converts) {
  const char* t = GetParam().text;
  EXPECT_EQ(sombrel::MarkupToColor(t, static_cast<int>(std::strlen(t))), GetParam().expected);
}

// After a lower-case 0x the digits are the COLORREF itself. Otherwise six or more characters are
// read as red, green and blue pairs, and a pair that is no hex number counts as 0: "#FF0000"
// splits into "#F", "F0" and "00", which leaves only green at F0. Characters after the sixth are
// ignored, so 123456789 gives 0x563412. Shorter texts are one plain hex number, FFF being
// 0x000FFF.
INSTANTIATE_TEST_SUITE_P(Cases, MarkupColor,
                         ::testing::Values(ColorCase{"0x0000FF", 0x0000FF}, ColorCase{"FF0000", 0x0000FF},
                                           ColorCase{"00FF00", 0x00FF00}, ColorCase{"0000ff", 0xFF0000},
                                           ColorCase{"#FF0000", 0x00F000}, ColorCase{"F", 0x00000F},
                                           ColorCase{"FFF", 0x000FFF}, ColorCase{"123456789", 0x563412},
                                           ColorCase{"zz00FF", 0xFF0000}, ColorCase{"0x", 0},
                                           ColorCase{"0X0000FF", 0}, ColorCase{"+F-1", 0}));

// Walks the reader's steps by hand, in an order that takes a text piece, a tag and a raw tab. The
// positions matter because each step relies on where the one before it stopped.
TEST(MarkupReader, StepsLeaveThePositionWhereTheNextStepStarts) {
  CMarkupReader reader(CCountedString("ab<br 2>\tx"));
  EXPECT_EQ(Str(reader.ReadTextRun()), "ab");
  EXPECT_EQ(reader.position(), 2);  // on the bracket that ended the piece
  // An empty piece is the signal that no text is left before a tag. This call takes the bracket
  // itself, so the name can be read next.
  EXPECT_EQ(Str(reader.ReadTextRun()), "");
  EXPECT_EQ(reader.position(), 3);  // past it: a tag follows
  EXPECT_EQ(Str(reader.ReadTagName()), "br");
  EXPECT_EQ(reader.position(), 6);  // the blank after the name is taken
  EXPECT_EQ(reader.ReadNumber(1), 1);
  EXPECT_EQ(reader.position(), 6);  // no equals sign: nothing taken
  // Stops on the closing bracket without taking it; StepOver below moves past it.
  reader.SkipToTagEnd();
  EXPECT_EQ(reader.position(), 7);
  reader.StepOver();
  EXPECT_EQ(Str(reader.ReadTextRun()), "");
  EXPECT_EQ(reader.position(), 8);  // a tab is left for the tag reading
  // The tab is returned as a name of its own but not consumed, so the position stays at 8 until
  // something steps over it.
  EXPECT_EQ(Str(reader.ReadTagName()), "\t");
  EXPECT_EQ(reader.position(), 8);
}

// Blanks and tabs before a name and blanks around the equals sign are skipped. At the closing
// bracket the name comes back empty and a value read returns its default, so a loop over
// attributes can end there.
TEST(MarkupReader, AttributeAndValueSteps) {
  CMarkupReader reader(CCountedString(" \t cx = 16 cy=ab0 mask=0x10>"));
  EXPECT_EQ(Str(reader.ReadAttributeName()), "cx");
  EXPECT_EQ(reader.ReadNumber(0), 16);
  EXPECT_EQ(Str(reader.ReadAttributeName()), "cy");
  EXPECT_EQ(Str(reader.ReadAttributeValue()), "ab0");
  EXPECT_EQ(Str(reader.ReadAttributeName()), "mask");
  // The default 7 differs from the written value, so the result shows that the value was really
  // read.
  EXPECT_EQ(reader.ReadColor(7), 0x10u);
  EXPECT_EQ(Str(reader.ReadAttributeName()), "");
  EXPECT_EQ(reader.ReadColor(7), 7u);
  EXPECT_FALSE(reader.AtEnd());  // the closing bracket is left
}

// Text without tags and carriage returns comes back whole, whatever it holds.
TEST(MarkupReader, NothingIsLostFromTextWithoutTags) {
  // The fixed seed repeats the same texts in every run, and plain modulo is used because the
  // standard library's distributions may differ between implementations.
  std::mt19937 random(12345);
  // Leaves out the opening bracket and the carriage return, as the reader consumes those, and the
  // zero byte, as the text is passed on as a C string. The last two characters are bytes above
  // 0x7F.
  const std::string alphabet = "ab >=/%\t\n\xE4\x81";
  for (int round = 0; round < 50; ++round) {
    std::string text;
    int n = static_cast<int>(random() % 400);
    for (int i = 0; i < n; ++i) text += alphabet[random() % alphabet.size()];
    std::string back;
    for (const MarkupItem& item : ReadAll(CCountedString(text.c_str()))) {
      // Without an opening bracket the only other items are raw tabs and line feeds, so writing
      // those back as characters must rebuild the input exactly.
      if (item.kind == MarkupKind::Text) back += Str(item.text);
      if (item.kind == MarkupKind::Tab) back += '\t';
      if (item.kind == MarkupKind::Break) back += '\n';
    }
    EXPECT_EQ(back, text);
  }
}

TEST(MarkupReader, GarbageEndsWithoutFault) {
  std::mt19937 random(777);
  for (int round = 0; round < 20; ++round) {
    std::string text;
    // Gives 1 to 255. A zero would end the C string early and leave the remainder untested.
    for (int i = 0; i < 20000; ++i) text += static_cast<char>(1 + random() % 255);
    // The text ends on an opening bracket, the one place where the reader has to look for a
    // character that is not there.
    text += "<";
    std::vector<MarkupItem> items = ReadAll(CCountedString(text.c_str()));
    EXPECT_FALSE(items.empty());
    for (const MarkupItem& item : items) {
      if (item.kind == MarkupKind::Text) {
        // A reader that finds no text before a tag has to go on to the tag instead of reporting an
        // empty piece.
        EXPECT_FALSE(item.text.empty());
      }
    }
  }
}

// Covers sizes that would show up a fixed buffer or a length limit: one long piece, one long name
// and one long value.
TEST(MarkupReader, HugeInputs) {
  const int kSize = 4 * 1024 * 1024;
  std::string piece(kSize, 'a');
  std::vector<MarkupItem> items = ReadAll(CCountedString(piece.c_str()));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text.length(), kSize);

  // The name has no closing bracket, so the end of the text must finish the tag and still deliver
  // it.
  std::string name = "<" + std::string(kSize, 'x');
  items = ReadAll(CCountedString(name.c_str()));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, MarkupKind::Unknown);

  std::string number = "<br=" + std::string(kSize, '9') + ">";
  items = ReadAll(CCountedString(number.c_str()));
  ASSERT_EQ(items.size(), 1u);
  // A number of four million nines sticks at all bits set, the same -1 as in the number cases.
  EXPECT_EQ(items[0].number, -1);

  // None of these tags is closed. The reader keeps no balance: each opening tag is simply one
  // item, 2 × 200000 in all.
  std::string nested;
  for (int i = 0; i < 200000; ++i) nested += "<b><cb=FF>";
  items = ReadAll(CCountedString(nested.c_str()));
  EXPECT_EQ(items.size(), 400000u);
}

}  // namespace
