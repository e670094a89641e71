// A skin's description file read on its own: which pictures it names, where
// its buttons go, and what bad files (no sections, over-long values, odd
// points, no file at all) come to. Nothing here makes a window or decodes
// a picture.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "panel/panel_fixture.h"
#include "power/shutdown_action.h"
#include "panel/skin_description.h"

using namespace sombrel;
using panel_test::TempSkin;

namespace {

// ---------------------------------------------------------------- [points] values

struct PointCase {
  // Ends up as the suffix of the generated test's name, so it must be unique in the list and hold
  // just letters, digits or underscores, as GoogleTest demands of parameter names.
  const char* name;
  // Borrowed, not copied: whatever it points at must outlive the test run. Null is a case of its
  // own and must read as (0, 0).
  const char* text;
  LONG x, y;
};

class ParsePointTest : public ::testing::TestWithParam<PointCase> {};

// A run is an unbroken stretch of digits, and whatever lies between two runs merely separates
// them. "x=12 y=34" therefore gives 12 and 34, a run that is not there leaves 0, and a run too
// large for a LONG gives INT_MAX.
TEST_P(ParsePointTest, ReadsTheFirstTwoDigitRuns) {
  const PointCase& c = GetParam();
  const POINT point = ParseSkinPoint(c.text);
  EXPECT_EQ(point.x, c.x);
  EXPECT_EQ(point.y, c.y);
}

// These two stand at namespace scope because PointCase keeps just the pointer from c_str(); a
// temporary string would be gone before the test reads it. The order matters too, since the second
// is built from the first.
const std::string kSixtyDigits(60, '9');
const std::string kSixtyDigitsThenSeven = kSixtyDigits + ",7";

// A minus sign is a separator like a comma, so "-5,7" is (5, 7). "2147483647,2147483648" puts x
// exactly on INT_MAX and y one above it, and both come out as INT_MAX. The last literal is written
// in pieces because a hex escape takes in the hex digits that follow it: "\xB35" would not be a
// byte and then a 5.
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

// ---------------------------------------------------------------- description files

struct Button {
  // Compared by position with the reader's record, so a right set of buttons in the wrong order
  // still fails.
  DWORD action;
  std::string picture;
  LONG x, y;
};

struct DescriptionCase {
  const char* name;
  // A std::string and not a pointer, because some cases are put together from the long names below
  // and one holds zero bytes, at which a plain C string would end.
  std::string ini;
  // The return value expected of ReadSkinDescription. Where it is false the background must be
  // empty and the button count 0, even if the file names button pictures.
  bool described;
  std::string background;
  std::vector<Button> buttons;  // in the order the reader gives them
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failure would
// show the struct as raw bytes instead of the case's name.
void PrintTo(const DescriptionCase& c, std::ostream* out) { *out << c.name; }

const std::string kTooLong(MAX_PATH, 'n');  // one more than a value may hold
// MAX_PATH - 5 letters and the 4 of ".png" make MAX_PATH - 1 characters, which with the terminator
// exactly fill a MAX_PATH buffer.
const std::string kLongestName = std::string(MAX_PATH - 5, 'n') + ".png";

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

// Writes the case's text to a real file in a folder of its own, reads it back through the path,
// and compares the result field by field. No picture is written, so the names need not exist for a
// file to count as described.
TEST_P(DescriptionTest, GivesWhatTheFileSays) {
  const DescriptionCase& c = GetParam();
  TempSkin folder(std::string("Described") + c.name);
  folder.WriteIni(c.ini);
  SkinDescription read{};
  // Whatever an earlier read left in it must not show through.
  read.buttonCount = 99;
  EXPECT_EQ(ReadSkinDescription((folder.folderPath() + "sombrelskin.ini").c_str(), &read), c.described);
  EXPECT_EQ(std::string(read.background), c.background);
  // An ASSERT because the loop below indexes c.buttons by the reader's count: with a larger count
  // than expected it would run past the end of the vector. It also proves that the 99 set above
  // was overwritten.
  ASSERT_EQ(read.buttonCount, c.described ? static_cast<int>(c.buttons.size()) : 0);
  for (int i = 0; i < read.buttonCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.buttons[i].action, c.buttons[i].action);
    EXPECT_EQ(std::string(read.buttons[i].picture), c.buttons[i].picture);
    EXPECT_EQ(read.buttons[i].point.x, c.buttons[i].x);
    EXPECT_EQ(read.buttons[i].point.y, c.buttons[i].y);
  }
}

// In OverLongPictureAndPoint the point is "1," and MAX_PATH twos, two characters more than
// MAX_PATH, so the value is dropped as a whole and Restart lands on (0, 0), not on x = 1.
// BinaryBytes passes its length of 27 because the literal has zero bytes inside; without the count
// the string would end after the first 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, DescriptionTest,
    ::testing::Values(
        // The buttons come in the keys' order, not the file's lines'.
        DescriptionCase{"KeysInTheirOrder",
                        "[images]\r\nCancel=c.png\r\nBackGround=bg.png\r\nLogOff=l.png\r\nTurnOff=t.png\r\n"
                        "[points]\r\nCancel=5,6\r\nTurnOff=1,2\r\nLogOff=x=3 y=4\r\n",
                        true, "bg.png",
                        {{kTurnOff, "t.png", 1, 2}, {kLogOff, "l.png", 3, 4}, {kCancel, "c.png", 5, 6}}},
        DescriptionCase{"EveryKey",
                        "[images]\r\nBackGround=bg.png\r\nHibernate=h.png\r\nSwitchUser=w.png\r\nStandBy=s.png\r\n"
                        "Restart=r.png\r\nLogOff=l.png\r\nTurnOff=t.png\r\nCancel=c.png\r\n",
                        true, "bg.png",
                        {{kTurnOff, "t.png", 0, 0}, {kLogOff, "l.png", 0, 0}, {kRestart, "r.png", 0, 0},
                         {kStandBy, "s.png", 0, 0}, {kSwitchUser, "w.png", 0, 0}, {kHibernate, "h.png", 0, 0},
                         {kCancel, "c.png", 0, 0}}},
        DescriptionCase{"CaseBlanksAndQuotes",
                        "[IMAGES]\r\n  background = \"my bg.png\" \r\n restart\t=\tr.png\r\n[Points]\r\nRESTART = 7 8\r\n",
                        true, "my bg.png", {{kRestart, "r.png", 7, 8}}},
        DescriptionCase{"OnlyABackground", "[images]\r\nBackGround=bg.png\r\n", true, "bg.png", {}},
        DescriptionCase{"NoPointsSection", "[images]\r\nBackGround=bg.png\r\nStandBy=s.png\r\n", true, "bg.png",
                        {{kStandBy, "s.png", 0, 0}}},
        // A point without a picture is no button; a picture without a point
        // is at (0, 0); an empty picture value is none.
        DescriptionCase{"PointsAndPicturesApart",
                        "[images]\r\nBackGround=bg.png\r\nLogOff=\r\nHibernate=h.png\r\n"
                        "[points]\r\nLogOff=1,1\r\nRestart=2,2\r\n",
                        true, "bg.png", {{kHibernate, "h.png", 0, 0}}},
        DescriptionCase{"OddPoints",
                        "[images]\r\nBackGround=bg.png\r\nTurnOff=t.png\r\nLogOff=l.png\r\nRestart=r.png\r\n"
                        "StandBy=s.png\r\n[points]\r\nTurnOff=-5,7\r\nLogOff=12\r\nRestart=left top\r\n"
                        "StandBy=99999999999999999999;3\r\n",
                        true, "bg.png",
                        {{kTurnOff, "t.png", 5, 7}, {kLogOff, "l.png", 12, 0}, {kRestart, "r.png", 0, 0},
                         {kStandBy, "s.png", INT_MAX, 3}}},
        // Unknown sections and keys are passed over; keys of [general]
        // are not pictures.
        DescriptionCase{"UnknownKeys",
                        "[general]\r\nName=Odd\r\nTurnOff=g.png\r\n[images]\r\nBackGround=bg.png\r\nShutdown=x.png\r\n"
                        "TurnOff=t.png\r\n[colours]\r\nTurnOff=1,2\r\n",
                        true, "bg.png", {{kTurnOff, "t.png", 0, 0}}},
        // The longest value that fits is read whole; one character more is
        // no value, never a cut one.
        DescriptionCase{"LongestValues",
                        "[images]\r\nBackGround=" + kLongestName + "\r\nLogOff=" + kLongestName + "\r\n", true,
                        kLongestName, {{kLogOff, kLongestName, 0, 0}}},
        DescriptionCase{"OverLongPictureAndPoint",
                        "[images]\r\nBackGround=bg.png\r\nLogOff=" + kTooLong + "\r\nRestart=r.png\r\n[points]\r\n"
                        "Restart=1," + std::string(MAX_PATH, '2') + "\r\n",
                        true, "bg.png", {{kRestart, "r.png", 0, 0}}},
        DescriptionCase{"OverLongBackground", "[images]\r\nBackGround=" + kTooLong + "\r\nLogOff=l.png\r\n", false,
                        "", {}},
        DescriptionCase{"NoBackground", "[images]\r\nTurnOff=t.png\r\n[points]\r\nTurnOff=1,2\r\n", false, "", {}},
        DescriptionCase{"EmptyBackground", "[images]\r\nBackGround=\r\nTurnOff=t.png\r\n", false, "", {}},
        DescriptionCase{"NoImagesSection", "[general]\r\nName=Points only\r\n[points]\r\nTurnOff=1,2\r\n", false,
                        "", {}},
        DescriptionCase{"NoSectionsAtAll", "BackGround=bg.png\r\nTurnOff=t.png\r\n", false, "", {}},
        DescriptionCase{"UnclosedSectionName", "[images\r\nBackGround=bg.png\r\n", false, "", {}},
        DescriptionCase{"BinaryBytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[images]\0=\xff", 27), false, "",
                        {}},
        DescriptionCase{"Empty", "", false, "", {}}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

TEST(SkinDescriptionFile, ThatIsMissingOrUnnamedDescribesNothing) {
  SkinDescription read{};
  const std::string nowhere = panel_test::PluginFolder() + "skins\\NoSuchSkinFolder\\sombrelskin.ini";
  // The cast gives the list one element type; a bare nullptr beside const char* would not compile
  // here. The same SkinDescription goes through the three calls, and each must leave it empty.
  for (const char* file : {nowhere.c_str(), "", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(ReadSkinDescription(file, &read)) << (file ? file : "null");
    EXPECT_EQ(read.buttonCount, 0);
    EXPECT_STREQ(read.background, "");
  }
  // With no place to put the result the call must still come back with false instead of writing
  // through the null pointer.
  EXPECT_FALSE(ReadSkinDescription(nowhere.c_str(), nullptr));
}

}  // namespace
