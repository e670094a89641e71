// Skin folders on disk: what a description file makes, what its failures
// fall back to, and paths that do not fit their buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "panel/panel_fixture.h"
#include "panel/ini_section.h"
#include "panel/skin_folders.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "support/device_names.h"
#include "support/screen.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

using namespace sombrel;
using namespace panel_test::colours;
using panel_test::CountButtons;
using panel_test::Height;
using panel_test::Solid;
using panel_test::TempSkin;
using panel_test::Width;
using testing_support::Canvas;

namespace {

// In the order a file skin numbers its buttons, so index i here is compared with skin.button(i)
// below. A key moved here without the reader's order moving too fails that check.
constexpr DWORD kAllKeys[] = {kTurnOff, kLogOff, kRestart, kStandBy, kSwitchUser, kHibernate, kCancel};

// ---------------------------------------------------------------- skin folders

TEST(FileSkin, OnlyABackgroundGivesNoButtonsAndItsSize) {
  // The folder is filled before Load, which reads the description and pictures from disk. The
  // panel's size must then be the background's own 40 x 30, and the two actions passed to Layout
  // must not add buttons.
  TempSkin folder("BackgroundOnly");
  folder.WritePng("bg.png", Solid(40, 30, kRed));
  folder.WriteIni("[general]\r\nName=Bare\r\n[images]\r\nBackGround=bg.png\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  EXPECT_FALSE(skin.isBuiltIn());
  EXPECT_EQ(CountButtons(skin), 0);
  SIZE size{};
  Canvas canvas(10, 10);
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff, &size);
  EXPECT_EQ(size.cx, 40);
  EXPECT_EQ(size.cy, 30);
  EXPECT_EQ(CountButtons(skin), 0) << "Layout leaves a file skin's buttons alone";
}

// The action mask given to Layout has just kLogOff and kRestart, yet the seven buttons named in
// the file must stay. The pictures in the file decide what a file skin shows, not the actions
// asked for.
TEST(FileSkin, EveryProvidedImageIsAButtonWhateverTheActions) {
  TempSkin folder("AllSeven");
  folder.WritePng("bg.png", Solid(200, 100, kRed));
  // 12 wide and 30 high: a button's rectangle is expected to keep the width and take a third of
  // the height, so 12 x 10 below.
  folder.WritePng("strip.png", Solid(12, 30, kBlue));
  std::string ini = "[images]\r\nBackGround=bg.png\r\n";
  for (const char* key : {"TurnOff", "LogOff", "Restart", "StandBy", "SwitchUser", "Hibernate", "Cancel"})
    ini += std::string(key) + "=strip.png\r\n";
  // Section and key are written in another case on purpose. StandBy, Hibernate and Cancel get no
  // point and must land on (0, 0), Restart has just an x, and the minus in SwitchUser's is a
  // separator, giving (5, 7).
  ini += "[POINTS]\r\nturnoff=1,2\r\nLogOff=x=10 y=20\r\nRestart=30\r\nSwitchUser=-5,7\r\n";
  folder.WriteIni(ini);

  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  Canvas canvas(10, 10);
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kRestart, &size);
  // Stops the test on a wrong count before the records are read by index.
  ASSERT_EQ(CountButtons(skin), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(skin.button(i).action, kAllKeys[i]) << "records in key order";

  struct Expected {
    DWORD action;
    LONG left, top;
  } expected[] = {{kTurnOff, 1, 2},    {kLogOff, 10, 20},   {kRestart, 30, 0}, {kStandBy, 0, 0},
                  {kSwitchUser, 5, 7}, {kHibernate, 0, 0}, {kCancel, 0, 0}};
  for (const Expected& e : expected) {
    RECT r{};
    ASSERT_TRUE(skin.GetButtonRect(e.action, &r)) << e.action;
    EXPECT_EQ(r.left, e.left) << e.action;
    EXPECT_EQ(r.top, e.top) << e.action;
    EXPECT_EQ(Width(r), 12) << e.action;
    EXPECT_EQ(Height(r), 10) << e.action;
    // Buttons from a file carry no separate label area, so the rectangle must be empty whatever
    // the picture's size.
    EXPECT_TRUE(::IsRectEmpty(&skin.FindButton(e.action)->labelRect));
  }
}

// Two ways to fail side by side: absent.png does not exist and junk.png exists but does not
// decode. Either one costs its own button and nothing else.
TEST(FileSkin, ImagesThatCannotBeLoadedLeaveTheirButtonsOut) {
  TempSkin folder("SomeMissing");
  folder.WritePng("bg.png", Solid(50, 50, kRed));
  folder.WritePng("ok.png", Solid(9, 9, kBlue));
  folder.WriteFile("junk.png", "this is not a picture");
  folder.WriteIni(
      "[images]\r\nBackGround=bg.png\r\nTurnOff=ok.png\r\nLogOff=absent.png\r\nRestart=junk.png\r\n"
      "Cancel=ok.png\r\n[points]\r\nCancel=4,4\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  EXPECT_FALSE(skin.isBuiltIn());
  EXPECT_EQ(CountButtons(skin), 2);
  // The records close up over the buttons left out: TurnOff is 0 and Cancel 1, with no blank
  // entries where LogOff and Restart would have been.
  EXPECT_EQ(skin.button(0).action, static_cast<DWORD>(kTurnOff));
  EXPECT_EQ(skin.button(1).action, static_cast<DWORD>(kCancel));
  EXPECT_EQ(skin.FindButton(kLogOff), nullptr);
  EXPECT_EQ(skin.FindButton(kRestart), nullptr);
}

// Both coordinates are read as INT_MAX, so adding the picture's 8 columns or a third of its 9 rows
// would overflow a LONG. Right and bottom must stop at INT_MAX as well, which leaves a rectangle
// with no area.
TEST(FileSkin, FarPointsSaturateInsteadOfOverflowing) {
  TempSkin folder("FarPoints");
  folder.WritePng("bg.png", Solid(20, 20, kRed));
  folder.WritePng("b.png", Solid(8, 9, kBlue));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nLogOff=b.png\r\n[points]\r\nLogOff=99999999999," +
                  std::string(60, '7') + "\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  RECT r{};
  ASSERT_TRUE(skin.GetButtonRect(kLogOff, &r));
  EXPECT_EQ(r.left, INT_MAX);
  EXPECT_EQ(r.right, INT_MAX);
  EXPECT_EQ(r.top, INT_MAX);
  EXPECT_EQ(r.bottom, INT_MAX);
  // Drawing it crops nothing from the background and must simply do nothing.
  Canvas canvas(8, 3);
  skin.DrawButton(canvas.dc(), kLogOff, kStateNormal, 0, 0);
}

struct BrokenCase {
  // Serves twice, as the test's suffix and as the folder's name, so it must suit both.
  const char* name;
  const char* ini;  // null: no description file at all
  // True writes a bg.png that exists but is no picture. That sets a background that does not
  // decode apart from one that is not there.
  bool junkBackground;
};

class BrokenSkinTest : public ::testing::TestWithParam<BrokenCase> {};

// b.png is a good picture in each case, so the fallback can come just from the description or the
// background. A button that the file names must not be carried over into the built-in skin.
TEST_P(BrokenSkinTest, FallsBackToTheBuiltInSkin) {
  const BrokenCase& c = GetParam();
  TempSkin folder(c.name);
  if (c.junkBackground) folder.WriteFile("bg.png", "GIF89a but not really");
  folder.WritePng("b.png", Solid(8, 9, kBlue));
  if (c.ini) folder.WriteIni(c.ini);
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  EXPECT_TRUE(skin.isBuiltIn());
  // The built-in skin has no buttons until Layout makes them, so the count is taken on both sides
  // of that call: 0 here, then 3 for the two actions asked for.
  EXPECT_EQ(CountButtons(skin), 0) << "no file buttons survive";
  Canvas canvas(400, 200);
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff, &size);
  EXPECT_EQ(size.cx, 313);
  EXPECT_EQ(size.cy, 198);
  EXPECT_EQ(CountButtons(skin), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Broken, BrokenSkinTest,
    ::testing::Values(BrokenCase{"NoIni", nullptr, false},
                      BrokenCase{"NoBackGroundKey", "[images]\r\nLogOff=b.png\r\n", false},
                      BrokenCase{"EmptyBackGround", "[images]\r\nBackGround=\r\nLogOff=b.png\r\n", false},
                      BrokenCase{"MissingBackGround", "[images]\r\nBackGround=gone.png\r\nLogOff=b.png\r\n", false},
                      BrokenCase{"UndecodableBackGround", "[images]\r\nBackGround=bg.png\r\nLogOff=b.png\r\n",
                                 true},
                      BrokenCase{"NotAnIniAtAll", "\x89PNG\r\n\x1a\n garbage [ = ]]] \r\n", false}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A good file skin is loaded first so that the second Load has something to throw away. The
// built-in skin must not keep the earlier background, which is why its validity is checked as well
// as isBuiltIn.
TEST(FileSkin, NullOrEmptyNamesGiveTheBuiltInSkin) {
  TempSkin folder("Reloaded");
  folder.WritePng("bg.png", Solid(20, 20, kRed));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\n");
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    CSkin skin;
    skin.Load(folder.skinPath().c_str());
    ASSERT_FALSE(skin.isBuiltIn());
    skin.Load(name);
    EXPECT_TRUE(skin.isBuiltIn());
    EXPECT_FALSE(skin.background().IsValid());
  }
}

// ---------------------------------------------------------------- names that leave the folder

TEST(FileSkin, OnlyNamesThatStayInsideTheirFolderAreSkinsOrPictures) {
  // The text alone decides, without looking at the disk. A ".." step is refused wherever it
  // stands, even in "a\..", which would end in the folder itself, and so are dots and blanks such
  // as "..." or ".. ". A colon or a leading separator refuses the name too. Two dots inside a
  // longer step, as in "x..png" or "..x", are ordinary letters of a name.
  struct Case {
    const char* name;
    bool within;
  } cases[] = {
      {"Graphite\\sombrelskin.ini", true},
      {"a/b.png", true},
      {".\\x.png", true},
      {"x..png", true},
      {"..x\\y.png", true},
      {"a\\.\\b.png", true},
      {"..\\..\\somewhere\\sombrelskin.ini", false},
      {"a\\..\\..\\b.png", false},
      {"a\\..", false},
      {"../x.png", false},
      {"...\\x.png", false},
      {".. \\x.png", false},
      {"C:\\x.png", false},
      {"C:x.png", false},
      {"x.png:hidden", false},
      {"\\x.png", false},
      {"/x.png", false},
      {"\\\\server\\share\\x.png", false},
      {"\\\\?\\C:\\x.png", false},
      {"\\\\.\\COM1", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sombrel::IsNameWithinFolder(c.name), c.within) << c.name;
  EXPECT_FALSE(sombrel::IsNameWithinFolder(nullptr));
}

// Paths that climb out of the folder and back in, or name it from its
// drive or root, reach files that exist: the form alone refuses them. The
// stored skin path in each way, and a description's pictures.
TEST(FileSkin, AStoredPathOrPictureNameThatLeavesTheFolderIsNoSkin) {
  TempSkin folder("Escaping");
  folder.WritePng("bg.png", Solid(40, 30, kRed));
  folder.WritePng("b.png", Solid(8, 9, kBlue));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\n");
  const std::string full = folder.folderPath() + "sombrelskin.ini";
  // Stored paths are taken from the skins folder, so the first climbs out of it and back in, and
  // the second does the same one level down. The last drops the two characters of the drive from
  // the full path and leaves one that starts at the root.
  const std::string stored[] = {"..\\skins\\" + folder.skinPath(), folder.folderName() + "\\..\\" + folder.skinPath(),
                                "../skins/" + folder.folderName() + "/sombrelskin.ini", full, full.substr(2)};
  for (const std::string& path : stored) {
    CSkin skin;
    skin.Load(path.c_str());
    EXPECT_TRUE(skin.isBuiltIn()) << path;
    CSkin started;
    // The same path goes through StartLoading, which must refuse it just as Load does. Its outcome
    // is asked for after Layout, where a started skin is taken.
    started.StartLoading(path.c_str());
    Canvas canvas(10, 10);
    SIZE size{};
    started.Layout(canvas.dc(), PluginModule(), kLogOff | kTurnOff, &size);
    EXPECT_TRUE(started.isBuiltIn()) << path;
  }

  // Picture names are taken from the skin's own folder, one level deeper than the stored paths
  // above, so a single ".." and the folder's name lead back to b.png.
  const std::string pictures[] = {"..\\" + folder.folderName() + "\\b.png", "../" + folder.folderName() + "/b.png",
                                  folder.folderPath() + "b.png", folder.folderPath().substr(2) + "b.png"};
  for (const std::string& picture : pictures) {
    SCOPED_TRACE(picture);
    // The same name is tried in two places. As the background it costs the whole skin; as LogOff's
    // picture it costs that button, while TurnOff, with its plain b.png, must remain.
    folder.WriteIni("[images]\r\nBackGround=" + picture + "\r\n");
    CSkin skin;
    skin.Load(folder.skinPath().c_str());
    EXPECT_TRUE(skin.isBuiltIn()) << "a background named from outside the skin's folder";
    folder.WriteIni("[images]\r\nBackGround=bg.png\r\nLogOff=" + picture + "\r\nTurnOff=b.png\r\n");
    skin.Load(folder.skinPath().c_str());
    EXPECT_FALSE(skin.isBuiltIn());
    EXPECT_EQ(skin.FindButton(kLogOff), nullptr) << "a button named from outside the skin's folder";
    EXPECT_NE(skin.FindButton(kTurnOff), nullptr);
  }
}

// A device or a pipe opens as a file would, and a read of it never returns:
// named as a picture or as the stored skin, it is a file that cannot be
// loaded, and the panel still opens.
TEST(FileSkin, DevicesAndPipesAsPicturesOrSkinsAreMissingFilesAndNeverBlock) {
  // Declared outside the loop so that the pipe stays open while its name is tried as a background,
  // as a button and as the stored skin.
  testing_support::SilentPipe pipe;
  ASSERT_TRUE(pipe.ready());
  TempSkin folder("Devices");
  folder.WritePng("bg.png", Solid(40, 30, kRed));
  folder.WritePng("b.png", Solid(8, 9, kBlue));
  const std::string skinPath = folder.skinPath();
  for (const std::string& device : testing_support::DeviceNames(pipe, ".png")) {
    SCOPED_TRACE(device);
    struct Seen {
      // -1 means that the work never stored an answer, 0 that it ran and saw the wrong thing, 1
      // that it saw what it should. The checks at the end ask for exactly 1.
      LONG backgroundBuiltIn = -1, buttonLeftOut = -1, skinBuiltIn = -1;
    };
    // Shared with the work below, and the strings are captured by value, so that work which
    // outlasts the wait still has valid memory to read and write after this test has given up and
    // returned.
    auto seen = std::make_shared<Seen>();
    folder.WriteIni("[images]\r\nBackGround=" + device + "\r\n");
    // The time limit turns a read that blocks into a failed test instead of a hung run. The ASSERT
    // ends the test there, as later steps would meet the same block.
    ASSERT_TRUE(testing_support::FinishesWithin(10000, [skinPath, seen] {
      CSkin skin;
      skin.Load(skinPath.c_str());
      seen->backgroundBuiltIn = skin.isBuiltIn();
    })) << "the skin waits on its background";
    folder.WriteIni("[images]\r\nBackGround=bg.png\r\nLogOff=" + device + "\r\nTurnOff=b.png\r\n");
    ASSERT_TRUE(testing_support::FinishesWithin(10000, [skinPath, device, seen] {
      CSkin skin;
      skin.Load(skinPath.c_str(), 144);  // the @2x name is asked for too
      // Three conditions in one answer: the skin is still the file's, LogOff is gone and TurnOff
      // is there. A skin that fell back as a whole would also lack the file's LogOff, so the
      // absence alone would prove little.
      seen->buttonLeftOut = !skin.isBuiltIn() && !skin.FindButton(kLogOff) && skin.FindButton(kTurnOff);
      CSkin stored;
      stored.Load(device.c_str());
      seen->skinBuiltIn = stored.isBuiltIn();
    })) << "the skin waits on a button's picture or on its description";
    EXPECT_EQ(seen->backgroundBuiltIn, 1);
    EXPECT_EQ(seen->buttonLeftOut, 1);
    EXPECT_EQ(seen->skinBuiltIn, 1);
  }
}

// A picture larger than a panel could ever show (four work areas in either
// direction) is refused from its header as one that does not decode: a
// background gives the built-in skin, a button is left out, and an @2x
// picture gives way to its plain one.
TEST(FileSkin, PicturesBeyondFourWorkAreasAreRefused) {
  RECT area{};
  ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  // The limit itself is still admitted. With a work area of 1920 x 1040, a width of 7680 loads and
  // 7681 does not, and likewise a height of 4160 and 4161.
  const int wide = 4 * (area.right - area.left), tall = 4 * (area.bottom - area.top);
  TempSkin folder("Huge");
  folder.WritePng("bg.png", Solid(40, 30, kRed));
  folder.WritePng("b.png", Solid(8, 9, kBlue));
  // The other side is kept at 3, so the picture stays small in memory and a single dimension is
  // tested at a time. Three rows also still divide into thirds when the picture serves as a
  // button.
  folder.WritePng("widest.png", Solid(wide, 3, kGreen));
  folder.WritePng("wider.png", Solid(wide + 1, 3, kGreen));
  folder.WritePng("tallest.png", Solid(3, tall, kGreen));
  folder.WritePng("taller.png", Solid(3, tall + 1, kGreen));
  struct Case {
    const char* picture;
    bool admitted;
  } cases[] = {{"widest.png", true}, {"wider.png", false}, {"tallest.png", true}, {"taller.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    folder.WriteIni(std::string("[images]\r\nBackGround=") + c.picture + "\r\n");
    CSkin background;
    background.Load(folder.skinPath().c_str());
    EXPECT_EQ(background.isBuiltIn(), !c.admitted);
    // Tried as a button beside a good background and a good TurnOff, so a refusal must cost LogOff
    // alone. The background check just above is the case where the skin falls back as a whole.
    folder.WriteIni(std::string("[images]\r\nBackGround=bg.png\r\nLogOff=") + c.picture + "\r\nTurnOff=b.png\r\n");
    CSkin button;
    button.Load(folder.skinPath().c_str());
    ASSERT_FALSE(button.isBuiltIn());
    EXPECT_EQ(button.FindButton(kLogOff) != nullptr, c.admitted);
    EXPECT_NE(button.FindButton(kTurnOff), nullptr);
  }

  // 18 rows are twice the 9 of b.png, as a doubled picture should have, so the width is the one
  // thing wrong with it. The height expected below is based on 3, a third of the plain picture's 9
  // rows.
  folder.WritePng("b@2x.png", Solid(wide + 1, 18, kGreen));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nTurnOff=b.png\r\n");
  CSkin doubled;
  doubled.Load(folder.skinPath().c_str(), 144);
  RECT r{};
  ASSERT_TRUE(doubled.GetButtonRect(kTurnOff, &r));
  EXPECT_EQ(Width(r), ScaleToDpi(8, 144)) << "the plain 8 x 3 picture, enlarged to 144 DPI";
  EXPECT_EQ(Height(r), ScaleToDpi(3, 144));
}

// ---------------------------------------------------------------- path lengths

// ".\" steps (and one doubled separator for an odd count) that make prefix +
// padding + tail exactly `length` characters while naming the same file.
std::string PaddedName(size_t prefixLength, const std::string& tail, size_t length) {
  // Unsigned, so the length must be at least the prefix and the tail together, and an odd
  // remainder must be 3 or more, or the subtraction wraps. With a prefix of 40, a tail of 30 and a
  // length of 259, 189 characters are needed: 3 for the odd piece, then 93 steps of 2.
  size_t needed = length - prefixLength - tail.size();
  std::string pad;
  if (needed % 2) {
    // Three characters once the escapes are read: a dot and two backslashes. Taking them off
    // leaves an even number for the loop, which adds two at a time.
    pad = ".\\\\";
    needed -= 3;
  }
  for (size_t i = 0; i < needed; i += 2) pad += ".\\";
  return pad + tail;
}

TEST(FileSkin, ADescriptionPathTooLongIsRefusedNotCut) {
  TempSkin folder("LongIni");
  folder.WritePng("bg.png", Solid(20, 20, kRed));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\n");
  // What comes before the stored name when the full path is made. The padding is worked out from
  // it, so the total lands on the limit wherever the plugin's folder happens to be.
  const size_t prefix = panel_test::PluginFolder().size() + std::string("skins\\").size();
  // 259 characters: the most a 260-byte path holds.
  const std::string fits = PaddedName(prefix, folder.skinPath(), 259);
  ASSERT_EQ(prefix + fits.size(), 259u);
  CSkin skin;
  skin.Load(fits.c_str());
  EXPECT_FALSE(skin.isBuiltIn()) << "the longest path that fits still loads";

  // One more character, which cutting the path to its buffer would drop
  // again, leaving the very file above.
  skin.Load((fits + "Z").c_str());
  EXPECT_TRUE(skin.isBuiltIn());
  // Far longer than the path buffer, where the line before was over by a single character. Both
  // loads reuse the object that held a good skin, so a refusal must also drop what was loaded.
  skin.Load(std::string(5000, 'a').c_str());
  EXPECT_TRUE(skin.isBuiltIn());
}

TEST(FileSkin, AnImagePathTooLongIsRefusedNotCut) {
  TempSkin folder("LongImage");
  folder.WritePng("bg.png", Solid(20, 20, kRed));
  folder.WritePng("b.png", Solid(8, 9, kBlue));
  const size_t prefix = folder.folderPath().size();
  const std::string fits = PaddedName(prefix, "bg.png", 259);
  const std::string button = PaddedName(prefix, "b.png", 259);
  // The values themselves are within what a description value may hold, since the folder's own
  // length has been taken off them. It is the join with the folder that makes the button's path
  // 260 characters and gets it refused.
  folder.WriteIni("[images]\r\nBackGround=" + fits + "\r\nLogOff=" + button + "Z\r\n");
  CSkin skin;
  skin.Load(folder.skinPath().c_str());
  ASSERT_FALSE(skin.isBuiltIn()) << "the longest background path that fits loads";
  EXPECT_EQ(skin.FindButton(kLogOff), nullptr) << "a cut path would have named b.png";

  TempSkin tooLong("LongBackground");
  tooLong.WritePng("bg.png", Solid(20, 20, kRed));
  // The same excess on the background, which costs the whole skin instead of one button. It is
  // loaded into the object that has just held a file skin.
  tooLong.WriteIni("[images]\r\nBackGround=" + PaddedName(tooLong.folderPath().size(), "bg.png", 259) + "Z\r\n");
  skin.Load(tooLong.skinPath().c_str());
  EXPECT_TRUE(skin.isBuiltIn());
}

}  // namespace

// The one join of the library's paths: the longest path that fits is made
// whole, one character more is none (never a cut one), and a folder may be
// joined onto itself; the folder of a path keeps its separator.
TEST(SkinFolders, JoinPathRefusesWhatDoesNotFitAndKeepFolderCutsAfterTheLastSeparator) {
  // 200 characters of folder leave room for 59 of name in a MAX_PATH buffer of 260: 200 + 59 + the
  // terminator. The next case has 60 and must be refused.
  const std::string head(200, 'h');
  const struct {
    const char* name;
    std::string folder, file;
    bool joined;
  } joins[] = {
      {"plain", "C:\\skins\\", "Graphite\\sombrelskin.ini", true},
      {"longest", head, std::string(MAX_PATH - 1 - head.size(), 't'), true},
      {"one too long", head, std::string(MAX_PATH - head.size(), 't'), false},
      {"empty name", "C:\\skins\\", "", true},
  };
  for (const auto& j : joins) {
    SCOPED_TRACE(j.name);
    char path[MAX_PATH];
    // Stale content, so that a refusal which left the buffer untouched would show. A refused join
    // must leave an empty string behind, not the x's and not part of the path.
    std::memset(path, 'x', sizeof(path));
    EXPECT_EQ(JoinPath(path, j.folder.c_str(), j.file.c_str()), j.joined);
    EXPECT_EQ(std::string(path), j.joined ? j.folder + j.file : std::string());
  }
  // Source and target are the same buffer here, so the folder must still be intact when the name
  // is added behind it.
  char grown[MAX_PATH] = "C:\\skins";
  ASSERT_TRUE(JoinPath(grown, grown, "\\Graphite\\"));
  EXPECT_STREQ(grown, "C:\\skins\\Graphite\\");
  // A refusal empties the buffer even though it was also the folder passed in. A caller that joins
  // a path onto itself loses the old path when the join fails.
  EXPECT_FALSE(JoinPath(grown, grown, std::string(MAX_PATH, 'g').c_str()));
  EXPECT_STREQ(grown, "");

  // Either kind of separator counts, a path that already ends in one stays as it is, and a bare
  // file name has no folder and becomes empty.
  const struct {
    const char* path;
    const char* folder;
  } folders[] = {{"C:\\skins\\Graphite\\sombrelskin.ini", "C:\\skins\\Graphite\\"},
                 {"C:/skins/Graphite/a.png", "C:/skins/Graphite/"},
                 {"C:\\skins\\", "C:\\skins\\"},
                 {"sombrelskin.ini", ""},
                 {"", ""}};
  for (const auto& f : folders) {
    char path[MAX_PATH];
    // KeepFolder cuts its argument in place, so it gets a writable copy and not the literal.
    CopyText(path, f.path);
    KeepFolder(path);
    EXPECT_STREQ(path, f.folder) << f.path;
  }
}

// ---------------------------------------------------------------- reading the description

namespace skin_reading {

using sombrel::CIniSection;

// Returns whatever Value leaves in the buffer and ignores its result, so a missing key or a
// refused value must leave a terminated empty string. The buffer holds at most MAX_PATH - 1
// characters of value.
std::string Read(const CIniSection& section, const char* key) {
  char value[MAX_PATH];
  section.Value(key, value);
  return value;
}

// The yardstick: Windows reads one value straight from the file, with an empty default for a
// missing key. It cuts a value that does not fit, the one point where CIniSection is meant to
// differ.
std::string ReadEach(const std::string& file, const char* section, const char* key) {
  char value[MAX_PATH];
  ::GetPrivateProfileStringA(section, key, "", value, sizeof(value), file.c_str());
  return value;
}

TEST(SkinDescription, ASectionReadWholeGivesWhatEachValueReadGives) {
  TempSkin folder("IniLines");
  const std::string longName(400, 'n');
  // Each line of [images] tries one habit of the Windows reader: comments, blanks around key and
  // value, paired and unpaired quotes, a key given twice, an empty value, a second equals sign,
  // and a line with none.
  folder.WriteIni(
      "[general]\r\nName=Lines\r\n"
      "[images]\r\n"
      "; BackGround=commented.png\r\n"
      "  BackGround =  bg.png  \r\n"
      "LogOff=\"quoted name.png\"\r\n"
      "Restart='single.png'\r\n"
      "StandBy=\"unbalanced.png\r\n"
      "TurnOff=first.png\r\n"
      "turnoff=second.png\r\n"
      "Hibernate=\r\n"
      "SwitchUser=a=b.png\r\n"
      "NoEquals\r\n"
      "Cancel=\"\"\r\n"
      "Long=" + longName + "\r\n"
      "[points]\r\nTurnOff=1,2\r\n");
  const std::string file = folder.folderPath() + "sombrelskin.ini";
  const CIniSection images(file.c_str(), "images");
  // Name belongs to [general] and Absent to no section, so both must come back empty from
  // [images]. Long is left out of the comparison because Windows would give its first 259
  // characters and the section gives nothing.
  for (const char* key : {"BackGround", "background", "LogOff", "Restart", "StandBy", "TurnOff", "TURNOFF", "Hibernate",
                          "SwitchUser", "NoEquals", "Cancel", "Name", "Absent"}) {
    EXPECT_EQ(Read(images, key), ReadEach(file, "images", key)) << key;
  }
  EXPECT_EQ(Read(images, "BackGround"), "bg.png") << "a comment line is no value of its key";
  EXPECT_EQ(Read(images, "TurnOff"), "first.png") << "the first line of a key";
  EXPECT_EQ(Read(images, "Long"), "") << "too long for the buffer: refused, not cut";
  const CIniSection missing(file.c_str(), "nowhere");
  EXPECT_EQ(Read(missing, "BackGround"), "");
}

TEST(SkinDescription, ASectionTooLargeToReadWholeIsReadValueByValue) {
  TempSkin folder("IniLarge");
  std::string ini = "[images]\r\n";
  // The size of the text ends the loop; i merely keeps the filler keys apart. BackGround is added
  // after them, so a section cut off at some buffer's end would lose exactly the key that is asked
  // for.
  for (int i = 0; ini.size() < 40000; ++i) ini += "Filler" + std::to_string(i) + "=some-picture-name.png\r\n";
  ini += "BackGround=last.png\r\n";
  folder.WriteIni(ini);
  const std::string file = folder.folderPath() + "sombrelskin.ini";
  const CIniSection images(file.c_str(), "images");
  EXPECT_EQ(Read(images, "BackGround"), ReadEach(file, "images", "BackGround"));
  // A key near the start must still be found in a section this large, so both ends of it are
  // checked.
  EXPECT_EQ(Read(images, "Filler3"), "some-picture-name.png");
}

// A value cut to its buffer may name another file that exists: the longest
// value that fits is read whole, one character more gives nothing, whether
// the section is read whole or value by value.
TEST(SkinDescription, AValueTooLongForItsBufferIsRefusedNotCut) {
  const std::string fits(MAX_PATH - 1, 'f');
  // 259 o's and a Z make 260 characters. Cut to its buffer the value would be a plausible name of
  // o's, so an empty result is what shows the refusal.
  const std::string over = std::string(MAX_PATH - 1, 'o') + "Z";
  for (bool large : {false, true}) {
    SCOPED_TRACE(large ? "read value by value" : "read whole");
    TempSkin folder("IniLongValues");
    std::string ini = "[images]\r\nFits=" + fits + "\r\nOver=" + over + "\r\nQuoted=\"" + fits + "\"\r\n";
    // The condition is false at once when large is not set, so the first pass keeps a short
    // section. The second puts the same three values at the head of a section of 40,000
    // characters.
    for (int i = 0; large && ini.size() < 40000; ++i)
      ini += "Filler" + std::to_string(i) + "=some-picture-name.png\r\n";
    folder.WriteIni(ini);
    const std::string file = folder.folderPath() + "sombrelskin.ini";
    const CIniSection images(file.c_str(), "images");
    EXPECT_EQ(Read(images, "Fits"), fits);
    EXPECT_EQ(Read(images, "Quoted"), fits) << "the quotes are not counted";
    EXPECT_EQ(Read(images, "Over"), "");
    // The limit is that of the buffer passed in, not a fixed MAX_PATH: a value read whole a moment
    // ago is refused for 8 bytes, and again nothing of it may be left.
    char small[8];
    images.Value("Fits", small);
    EXPECT_STREQ(small, "");
  }
}

// A skin started while the panel's window is made is the skin Load makes,
// and one dropped before it is taken leaves nothing behind.
TEST(SkinDescription, ASkinStartedAndTakenAtLayoutIsTheSkinLoadMakes) {
  TempSkin folder("Started");
  folder.WritePng("bg.png", Solid(120, 80, kRed));
  folder.WritePng("strip.png", Solid(12, 30, kBlue));
  folder.WriteIni(
      "[images]\r\nBackGround=bg.png\r\nTurnOff=strip.png\r\nRestart=strip.png\r\nCancel=missing.png\r\n"
      "[points]\r\nTurnOff=5,6\r\nRestart=40,6\r\n");
  Canvas canvas(10, 10);
  // One folder loaded in both ways and laid out with the same arguments, so a difference can come
  // just from how the loading was done. Cancel's picture is missing, and both must leave that
  // button out.
  CSkin loaded, started;
  loaded.Load(folder.skinPath().c_str());
  started.StartLoading(folder.skinPath().c_str());
  SIZE loadedSize{}, startedSize{};
  loaded.Layout(canvas.dc(), PluginModule(), kTurnOff | kRestart, &loadedSize);
  started.Layout(canvas.dc(), PluginModule(), kTurnOff | kRestart, &startedSize);
  EXPECT_FALSE(started.isBuiltIn());
  EXPECT_EQ(startedSize.cx, 120);
  EXPECT_EQ(startedSize.cy, loadedSize.cy);
  ASSERT_EQ(CountButtons(started), 2);
  // Runs over the full table and not just the 2 buttons found, so the unused records must match as
  // well and nothing may be left in them by the started skin.
  for (int i = 0; i < CSkin::kMaxButtons; ++i) {
    EXPECT_EQ(started.button(i).action, loaded.button(i).action) << i;
    EXPECT_TRUE(::EqualRect(&started.button(i).rect, &loaded.button(i).rect)) << i;
  }

  // Without a background the started skin is the built-in one at Layout:
  // one that does not decode, one the description does not name, or no
  // description at all.
  TempSkin bare("StartedBare");
  // No strip.png is written to this folder either, so its TurnOff could not come from the file. In
  // the next folder the strip is there, and the missing background must still discard it.
  bare.WriteIni("[images]\r\nBackGround=missing.png\r\nTurnOff=strip.png\r\n");
  TempSkin unnamed("StartedUnnamed");
  unnamed.WritePng("strip.png", Solid(12, 30, kBlue));
  unnamed.WriteIni("[images]\r\nTurnOff=strip.png\r\n[points]\r\nTurnOff=5,6\r\n");
  for (const std::string& path :
       {bare.skinPath(), unnamed.skinPath(), std::string("StartedNowhere\\sombrelskin.ini")}) {
    CSkin fallback;
    fallback.StartLoading(path.c_str());
    SIZE size{};
    fallback.Layout(canvas.dc(), PluginModule(), kTurnOff, &size);
    EXPECT_TRUE(fallback.isBuiltIn()) << path;
    // Proves that Layout went on to make the built-in skin's button for the action asked for, and
    // did not stop at an empty skin.
    EXPECT_TRUE(fallback.FindButton(kTurnOff) != nullptr) << path;
  }

  // Cleared, or ended, while its pictures decode.
  CSkin dropped;
  dropped.StartLoading(folder.skinPath().c_str());
  // Follows the start directly, with no Layout to take the result. Pictures that finish decoding
  // later must not turn up in a skin that has been cleared.
  dropped.Clear();
  EXPECT_EQ(CountButtons(dropped), 0);
  EXPECT_FALSE(dropped.background().IsValid());
  { CSkin ended; ended.StartLoading(folder.skinPath().c_str()); }
}

}  // namespace skin_reading
