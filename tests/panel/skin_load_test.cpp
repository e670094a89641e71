// A file skin's pictures decoded on the thread pool: what a finished load
// hands over, and that a load dropped before it finished (the skin cleared,
// loaded again or destroyed) skips the decodes it had not begun instead of
// waiting for all of them, and leaves nothing running or open.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/wic_decoder.h"
#include "panel/panel_fixture.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "panel/skin_picture_load.h"
#include "support/screen.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using namespace panel_test::colours;
using panel_test::CountButtons;
using panel_test::Solid;
using panel_test::TempSkin;

namespace {

// The background and a strip for every key a skin file has.
constexpr int kPictures = 1 + kPanelButtonCount;

// Every picture large enough to take a while to decode, so a drop comes
// while most of them wait their turn.
class SlowSkin {
 public:
  explicit SlowSkin(const std::string& name) : folder_(name) {
    folder_.WritePng("bg.png", Solid(1600, 1200, kRed));
    std::string ini = "[images]\r\nBackGround=bg.png\r\n";
    for (const ActionRow& row : kSkinFileOrder) {
      folder_.WritePng(std::string(row.skinKey) + ".png", Solid(1200, 1500, kBlue));
      ini += std::string(row.skinKey) + "=" + row.skinKey + ".png\r\n";
    }
    folder_.WriteIni(ini);
  }
  const std::string& path() const { return path_ = folder_.skinPath(); }
  std::string file() const { return folder_.folderPath() + "sombrelskin.ini"; }
  // Whether every picture can be removed at once: nothing holds one open.
  bool PicturesFree() const {
    bool free = ::DeleteFileA((folder_.folderPath() + "bg.png").c_str()) != FALSE;
    for (const ActionRow& row : kSkinFileOrder)
      free &= ::DeleteFileA((folder_.folderPath() + row.skinKey + ".png").c_str()) != FALSE;
    return free;
  }

 private:
  TempSkin folder_;
  mutable std::string path_;
};

TEST(SkinPictureLoad, FinishedItHandsOverEveryPictureOnce) {
  SlowSkin skin("LoadFinished");
  const long before = DecodedImageCount();
  CSkinPictureLoad load(skin.file().c_str(), kBaseDpi, nullptr);
  load.Start();
  ASSERT_TRUE(load.Finish());
  EXPECT_EQ(DecodedImageCount() - before, kPictures);
  ASSERT_EQ(load.description().buttonCount, kPictures - 1);
  CImage background = load.TakeBackground();
  EXPECT_EQ(background.GetWidth(), 1600);
  for (int i = 0; i < load.description().buttonCount; ++i) {
    SCOPED_TRACE(i);
    std::unique_ptr<CImage> picture = load.TakePicture(i);
    ASSERT_TRUE(picture && picture->IsValid());
    EXPECT_EQ(picture->GetHeight(), 1500);
    EXPECT_EQ(load.TakePicture(i), nullptr) << "handed over once";
  }
  EXPECT_EQ(load.TakePicture(-1), nullptr);
  EXPECT_EQ(load.TakePicture(kPictures), nullptr);
}

// Until the first decode of the load has begun, the reading being over;
// false when none begins (a machine of one processor decodes only when
// the load is finished or dropped).
bool FirstDecodeBegun(long before) {
  for (int i = 0; i < 5000 && DecodedImageCount() == before; ++i) ::Sleep(1);
  return DecodedImageCount() != before;
}

bool OneProcessor() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors <= 1;
}

struct DropCase {
  const char* name;
  bool decodes;         // whether anything at all may have been decoded
  bool whileDecoding;   // dropped once the decodes are under way
  std::function<void(const SlowSkin&, long before)> drop;
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class DroppedLoad : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedLoad, SkipsWhatItHadNotBegunAndLeavesNothingRunning) {
  const DropCase& c = GetParam();
  if (c.whileDecoding && OneProcessor()) GTEST_SKIP() << "nothing decodes beside the caller";
  SlowSkin skin(std::string("Dropped") + c.name);
  const long before = DecodedImageCount();
  c.drop(skin, before);
  const long decoded = DecodedImageCount() - before;
  if (c.decodes) {
    EXPECT_LT(decoded, kPictures) << "the drop waited for every decode";
  } else {
    EXPECT_EQ(decoded, 0);
  }
  // Nothing decodes after the drop returned, and nothing holds a file.
  ::Sleep(100);
  EXPECT_EQ(DecodedImageCount() - before, decoded);
  EXPECT_TRUE(skin.PicturesFree());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DroppedLoad,
    ::testing::Values(
        DropCase{"NeverStarted", false, false,
                 [](const SlowSkin& skin, long) { CSkinPictureLoad load(skin.file().c_str(), kBaseDpi, nullptr); }},
        DropCase{"JustStarted", true, false,
                 [](const SlowSkin& skin, long) {
                   CSkinPictureLoad load(skin.file().c_str(), kBaseDpi, nullptr);
                   load.Start();
                 }},
        DropCase{"WhileDecoding", true, true,
                 [](const SlowSkin& skin, long before) {
                   CSkinPictureLoad load(skin.file().c_str(), kBaseDpi, nullptr);
                   load.Start();
                   ASSERT_TRUE(FirstDecodeBegun(before));
                 }},
        DropCase{"SkinDestroyedWhileDecoding", true, true,
                 [](const SlowSkin& skin, long before) {
                   CSkin started;
                   started.StartLoading(skin.path().c_str());
                   ASSERT_TRUE(FirstDecodeBegun(before));
                 }},
        DropCase{"SkinClearedWhileDecoding", true, true,
                 [](const SlowSkin& skin, long before) {
                   CSkin started;
                   started.StartLoading(skin.path().c_str());
                   ASSERT_TRUE(FirstDecodeBegun(before));
                   started.Clear();
                   EXPECT_EQ(CountButtons(started), 0);
                   EXPECT_FALSE(started.background().IsValid()) << "no late decode reaches the skin";
                   ::Sleep(100);
                   EXPECT_FALSE(started.background().IsValid());
                 }},
        DropCase{"SkinMadeBuiltIn", true, false,
                 [](const SlowSkin& skin, long) {
                   CSkin started;
                   started.StartLoading(skin.path().c_str());
                   started.StartLoading(nullptr);
                   testing_support::Canvas canvas(10, 10);
                   SIZE size{};
                   started.Layout(canvas.dc(), PluginModule(), kLogOff | kRestart, &size);
                   EXPECT_TRUE(started.isBuiltIn());
                   EXPECT_EQ(size.cx, 313);
                 }}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// A skin started again on another skin before the first was taken is the
// second one, whole.
TEST(SkinPictureLoad, ASkinStartedAgainIsTheLastOneStarted) {
  SlowSkin first("StartedFirst");
  TempSkin second("StartedSecond");
  second.WritePng("bg.png", Solid(90, 60, kGreen));
  second.WritePng("strip.png", Solid(10, 30, kBlue));
  second.WriteIni("[images]\r\nBackGround=bg.png\r\nRestart=strip.png\r\n[points]\r\nRestart=4,5\r\n");
  CSkin skin;
  skin.StartLoading(first.path().c_str());
  skin.StartLoading(second.skinPath().c_str());
  testing_support::Canvas canvas(10, 10);
  SIZE size{};
  skin.Layout(canvas.dc(), PluginModule(), kActionFlags, &size);
  EXPECT_FALSE(skin.isBuiltIn());
  EXPECT_EQ(size.cx, 90);
  EXPECT_EQ(size.cy, 60);
  ASSERT_EQ(CountButtons(skin), 1);
  RECT restart{};
  ASSERT_TRUE(skin.GetButtonRect(kRestart, &restart));
  EXPECT_EQ(restart.left, 4);
  EXPECT_EQ(restart.top, 5);
  EXPECT_TRUE(first.PicturesFree());
}

}  // namespace
