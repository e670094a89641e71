// A skin's pictures in the language of the texts: NAME.<language>.png (and
// NAME.<language>@2x.png) beside NAME.png, which pictures win at which DPI,
// language names that must not reach a file name, and the shipped Graphite
// in the language of every module the build made.
#include <gtest/gtest.h>

#include <string>

#include "panel/panel_fixture.h"
#include "panel/skin.h"
#include "power/shutdown_action.h"
#include "support/language_modules.h"
#include "support/process.h"
#include "support/screen.h"
#include "ui/module_version.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using namespace panel_test::colours;
using panel_test::Height;
using panel_test::Solid;
using panel_test::TempSkin;
using panel_test::Width;
using testing_support::Canvas;

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00;

// The colour of the middle of the action's normal row, drawn at its size.
COLORREF RowColour(const CSkin& skin, DWORD action) {
  RECT r{};
  if (!skin.GetButtonRect(action, &r)) return CLR_INVALID;
  Canvas canvas(Width(r), Height(r), RGB(0, 0, 0));
  skin.DrawButtonRow(canvas.dc(), action, kStateNormal, RECT{0, 0, Width(r), Height(r)});
  return canvas.At(Width(r) / 2, Height(r) / 2);
}

constexpr COLORREF kPlain = RGB(255, 0, 0);        // turnoff.png
constexpr COLORREF kDoubled = RGB(0, 0, 255);      // turnoff@2x.png
constexpr COLORREF kGerman = RGB(0, 255, 0);       // turnoff.de.png
constexpr COLORREF kGermanDoubled = RGB(255, 255, 0);  // turnoff.de@2x.png

enum Files : unsigned {
  kWithDoubled = 1,
  kWithGerman = 2,
  kWithGermanDoubled = 4,
  kGermanIsBroken = 8,  // turnoff.de.png is no picture
  kAll = kWithDoubled | kWithGerman | kWithGermanDoubled,
};

struct VariantCase {
  const char* name;
  unsigned files;
  const char* language;
  UINT dpi;
  COLORREF shown;
  LONG width;  // of the button at that DPI: its picture is scaled to it
};

class LanguageVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(LanguageVariants, TheLanguagesOwnPictureWinsThenTheSharpestThenThePlainOne) {
  const VariantCase& c = GetParam();
  TempSkin folder(std::string("Variants") + c.name);
  folder.WritePng("bg.png", Solid(100, 60, kBlack));
  folder.WritePng("turnoff.png", Solid(10, 30, kRed));
  if (c.files & kWithDoubled) folder.WritePng("turnoff@2x.png", Solid(20, 60, kBlue));
  if (c.files & kGermanIsBroken) {
    folder.WriteFile("turnoff.de.png", "not a picture");
  } else if (c.files & kWithGerman) {
    folder.WritePng("turnoff.de.png", Solid(10, 30, kGreen));
  }
  if (c.files & kWithGermanDoubled) folder.WritePng("turnoff.de@2x.png", Solid(20, 60, kYellow));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nTurnOff=turnoff.png\r\n[points]\r\nTurnOff=8,6\r\n");

  CSkin skin;
  skin.Load(folder.skinPath().c_str(), c.dpi, c.language);
  ASSERT_FALSE(skin.isBuiltIn());
  SIZE size{};
  Canvas canvas(10, 10);
  skin.Layout(canvas.dc(), PluginModule(), kTurnOff, &size, c.dpi);
  RECT r{};
  ASSERT_TRUE(skin.GetButtonRect(kTurnOff, &r));
  EXPECT_EQ(Width(r), c.width);
  EXPECT_TRUE(testing_support::Near(RowColour(skin, kTurnOff), c.shown, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageVariants,
    ::testing::Values(
        VariantCase{"GermanAt96", kAll, "de", 96, kGerman, 10},
        VariantCase{"GermanAt192TheDoubledGerman", kAll, "de", 192, kGermanDoubled, 20},
        VariantCase{"GermanAt144TheDoubledGermanReduced", kAll, "de", 144, kGermanDoubled, 15},
        // Its words and letters matter more than sharpness.
        VariantCase{"GermanAt144WithoutADoubledGermanTheGermanEnlarged", kWithDoubled | kWithGerman, "de", 144,
                    kGerman, 15},
        VariantCase{"GermanWithoutGermanPicturesThePlainOne", kWithDoubled, "de", 96, kPlain, 10},
        VariantCase{"GermanWithoutGermanPicturesAt192TheDoubledOne", kWithDoubled, "de", 192, kDoubled, 20},
        VariantCase{"ABrokenGermanPictureGivesThePlainOne", kWithDoubled | kGermanIsBroken, "de", 96, kPlain, 10},
        VariantCase{"FrenchDoesNotTakeGermanPictures", kAll, "fr", 96, kPlain, 10},
        VariantCase{"NoLanguage", kAll, nullptr, 96, kPlain, 10},
        VariantCase{"AnEmptyLanguage", kAll, "", 192, kDoubled, 20},
        // Only two small letters make a file name: nothing else can name
        // another file (the file system would find turnoff.de.png for DE).
        VariantCase{"CapitalsAreNoLanguageName", kAll, "DE", 96, kPlain, 10},
        VariantCase{"ThreeLettersAreNoLanguageName", kAll, "deu", 96, kPlain, 10},
        VariantCase{"APathIsNoLanguageName", kAll, "..", 96, kPlain, 10}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

TEST(LanguageVariants, ASkinLoadedAgainForAnotherDpiKeepsItsLanguage) {
  TempSkin folder("VariantsReloaded");
  folder.WritePng("bg.png", Solid(100, 60, kBlack));
  folder.WritePng("turnoff.png", Solid(10, 30, kRed));
  folder.WritePng("turnoff.de.png", Solid(10, 30, kGreen));
  folder.WritePng("turnoff.de@2x.png", Solid(20, 60, kYellow));
  folder.WriteIni("[images]\r\nBackGround=bg.png\r\nTurnOff=turnoff.png\r\n[points]\r\nTurnOff=8,6\r\n");
  CSkin skin;
  skin.StartLoading(folder.skinPath().c_str(), 96, "de");
  SIZE size{};
  Canvas canvas(10, 10);
  skin.Layout(canvas.dc(), PluginModule(), kTurnOff, &size, 192);
  EXPECT_EQ(skin.dpi(), 192u);
  EXPECT_TRUE(testing_support::Near(RowColour(skin, kTurnOff), kGermanDoubled, 2));
}

// The name the panel and the preview pass: the language in the module's
// version resource, two small letters; the plug-in itself is English.
TEST(ModuleLanguage, IsTheIsoNameOfTheVersionsLanguage) {
  char name[3] = "x";
  ASSERT_TRUE(ModuleLanguageName(PluginModule(), name));
  EXPECT_STREQ(name, "en");
  const auto modules = testing_support::LanguageModules();
  ASSERT_FALSE(modules.empty());
  for (const auto& m : modules) {
    SCOPED_TRACE(m.file);
    HMODULE module = ::LoadLibraryExA(testing_support::BesideExe(m.file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(ModuleLanguageName(module, name));
    EXPECT_EQ(m.name, name);
    ::FreeLibrary(module);
  }
  // A module without a version resource (this one has none) has no name.
  HMODULE bare = ::LoadLibraryExA(testing_support::BesideExe("panel_labels.dll").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(ModuleLanguageName(bare, name));
  EXPECT_STREQ(name, "");
  ::FreeLibrary(bare);
}

// The shipped skin in every language the build made: every button that
// shows words and a key letter shows the language's own, not English ones.
TEST(ShippedSkinInEveryLanguage, EveryWordedButtonIsTheLanguagesOwnPicture) {
  constexpr char kGraphite[] = "Graphite\\sombrelskin.ini";
  auto drawn = [&](const char* language, UINT dpi, DWORD action) {
    CSkin skin;
    skin.Load(kGraphite, dpi, language);
    EXPECT_FALSE(skin.isBuiltIn());
    RECT r{};
    if (!skin.GetButtonRect(action, &r)) return testing_support::Pixels{};
    Canvas canvas(Width(r), Height(r), RGB(0, 0, 0));
    skin.DrawButtonRow(canvas.dc(), action, kStateNormal, RECT{0, 0, Width(r), Height(r)});
    return canvas.Snapshot();
  };
  const auto modules = testing_support::LanguageModules();
  ASSERT_FALSE(modules.empty());
  for (const auto& m : modules) {
    for (UINT dpi : {96u, 192u}) {
      for (const ActionRow& row : kPanelOrder) {
        SCOPED_TRACE(m.name + " at " + std::to_string(dpi) + ", action " + std::to_string(row.flag));
        const auto own = drawn(m.name.c_str(), dpi, row.flag);
        const auto english = drawn(nullptr, dpi, row.flag);
        ASSERT_FALSE(own.empty());
        EXPECT_NE(own.bgra, english.bgra);
      }
    }
  }
}

}  // namespace
