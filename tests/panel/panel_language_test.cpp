// The panel with a language module: its labels, its tips and its letter
// keys, and the English letters where the module's cannot serve; its
// caption and Cancel pictures, which show words, and the plug-in's where the
// module has none.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "panel/sel_shutdown_dlg.h"
#include "panel/panel_fixture.h"
#include "panel/picture_looks.h"
#include "power/shutdown_action.h"
#include "res/resource.h"
#include "support/dialog_driver.h"
#include "tooltip/rich_tooltip.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::PressKey;
using panel_test::MoveCursor;

namespace {

std::string Load(HMODULE module, UINT id) {
  char text[500] = "";
  ::LoadStringA(module, id, text, sizeof(text));
  return text;
}

// The widest label of the module, as the built-in skin measures labels.
LONG WidestLabel(HMODULE module) {
  WindowDc dc(nullptr);
  UniqueFont font = CSkin::CreateLabelFont();
  SelectionScope select(dc.get(), font.get());
  LONG widest = 0;
  for (const ActionRow& row : kActionTable) {
    if (!row.labelId) continue;
    const std::string label = Load(module, row.labelId);
    SIZE size{};
    ::GetTextExtentPoint32A(dc.get(), label.c_str(), static_cast<int>(label.size()), &size);
    if (size.cx > widest) widest = size.cx;
  }
  return widest;
}

struct LanguageCase {
  const char* name;
  const char* module;
  std::vector<UINT> keys;  // pressed in turn; the last one ends the panel
  DWORD chosen;
  std::map<DWORD, const char*> titles;  // the start of some tips
};

class PanelLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

}  // namespace

TEST_P(PanelLanguageTest, LabelsTipsAndKeysComeFromTheModule) {
  const LanguageCase& c = GetParam();
  HMODULE module = ::LoadLibraryA(c.module);
  ASSERT_NE(module, nullptr);
  {
    CSelShutdownDlg panel;
    panel.SetStringModule(module);
    panel.SetActions(0xBF);
    std::map<DWORD, std::string> tips;
    LONG labelWidth = 0;
    size_t next = 0;
    HWND dialog = nullptr;
    DialogDriver driver([&](int) {
      if (!dialog) {
        dialog = FindThreadDialog();
        CRichToolTip* tip = panel.toolTip();
        if (!dialog || !tip) return false;
        for (const ActionRow& row : kActionTable) {
          HWND button = ::GetDlgItem(dialog, static_cast<int>(row.flag));
          const int index = button ? tip->FindTip(button, nullptr) : -1;
          if (index >= 0) tips[row.flag] = tip->tool(index)->text.c_str();
        }
        labelWidth = panel.skin().button(0).labelRect.right - panel.skin().button(0).labelRect.left;
        return false;
      }
      PressKey(dialog, c.keys[next++]);
      return next == c.keys.size();
    });
    EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDOK);
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(panel.actions(), c.chosen);

    EXPECT_EQ(panel.skin().stringModule(), module);
    // A cell is as wide as the widest label, and at least an icon wide.
    EXPECT_EQ(labelWidth, std::max<LONG>(WidestLabel(module), 32)) << "the cells fit the module's labels";
    for (const auto& title : c.titles) {
      SCOPED_TRACE(title.first);
      EXPECT_EQ(tips[title.first].rfind(title.second, 0), 0u) << tips[title.first];
    }
  }
  ::FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, PanelLanguageTest,
    ::testing::Values(
        // N is Restart's German key; R is Hibernate's, and L is nobody's.
        LanguageCase{"GermanN", "sombrel_de.dll",
                     {'L', 'N'},
                     kRestart,
                     {{kRestart, "<b>Computer neu starten (N)</b>"},
                      {kTurnOff, "<b>Herunterfahren (H)</b>"},
                      {kHibernate, "<b>Ruhezustand (R)</b>"},
                      {kCancel, "Dieses Fenster schlie\xDF" "en"}}},
        LanguageCase{"GermanR", "sombrel_de.dll", {'R'}, kHibernate, {}},
        LanguageCase{"FrenchA", "sombrel_fr.dll",
                     {'T', 'A'},
                     kTurnOff,
                     {{kTurnOff, "<b>Arr\xEAter (A)</b>"}, {kSwitchUser, "<b>Changer d'utilisateur (C)</b>"}}},
        // Q is given twice and so chooses nothing: Restart keeps R, and its
        // tip says R although the module wrote Q. TurnOff's word is no letter.
        LanguageCase{"SharedLetterFallsBack", "panel_keys_module.dll",
                     {'Q', 'R'},
                     kRestart,
                     {{kRestart, "<b>Neu starten (R)</b>"}, {kStandBy, "<b>Energie sparen (E)</b>"}}},
        LanguageCase{"WordFallsBack", "panel_keys_module.dll", {'T'}, kTurnOff, {}},
        LanguageCase{"GoodLetterKept", "panel_keys_module.dll", {'E'}, kStandBy, {}}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- pictures

namespace {

using panel_test::Fitting;
using panel_test::LooksOf;
using panel_test::PictureLooks;
using testing_support::Pixels;

struct PictureCase {
  const char* name;
  const char* module;  // the panel's resource module
  // The module whose caption and Cancel the panel shows, and one whose
  // pictures it must not show.
  const char* shows;
  const char* other;
};

class PanelPictureTest : public ::testing::TestWithParam<PictureCase> {};

// A module file opened as data, or the plug-in itself for null.
HMODULE OpenPictures(const char* file) {
  return file ? ::LoadLibraryExA(file, nullptr, LOAD_LIBRARY_AS_DATAFILE) : PluginModule();
}

}  // namespace

TEST_P(PanelPictureTest, CaptionAndCancelComeFromTheModuleThatHasThem) {
  const PictureCase& c = GetParam();
  HMODULE module = ::LoadLibraryA(c.module);
  HMODULE shows = OpenPictures(c.shows);
  HMODULE other = OpenPictures(c.other);
  ASSERT_TRUE(module && shows && other);
  MoveCursor(POINT{0, 0});
  Pixels shot;
  RECT cancel{}, window{};
  {
    CSelShutdownDlg panel;
    panel.SetStringModule(module);
    // Two cells: even the long labels of a test module keep it on the screen.
    panel.SetActions(kLogOff | kRestart);
    DialogDriver driver([&](int tick) {
      HWND d = FindThreadDialog();
      if (!d || tick < 3) return false;
      ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      shot = testing_support::CaptureWindow(d);
      ::GetWindowRect(d, &window);
      panel.skin().GetButtonRect(kCancel, &cancel);
      PressKey(d, VK_ESCAPE);
      return true;
    });
    EXPECT_EQ(panel.DoModal(nullptr, PluginModule()), IDCANCEL);
    ASSERT_FALSE(driver.timedOut());
  }
  ASSERT_FALSE(shot.empty());
  ASSERT_TRUE(window.left >= 0 && window.top >= 0 && window.right <= ::GetSystemMetrics(SM_CXSCREEN) &&
              window.bottom <= ::GetSystemMetrics(SM_CYSCREEN))
      << "the whole panel is on the screen";

  struct Picture {
    const char* name;
    int id;
    int rows;
    POINT at;
  } pictures[] = {{"caption", IDP_CAPTION, 1, POINT{0, 0}}, {"Cancel", IDP_CANCEL, 3, POINT{cancel.left, cancel.top}}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    const PictureLooks expected = LooksOf(shows, p.id, p.rows);
    const PictureLooks unexpected = LooksOf(other, p.id, p.rows);
    ASSERT_GT(expected.width, 0);
    ASSERT_GT(unexpected.width, 0);
    EXPECT_EQ(Fitting(shot, p.at, expected), expected.overBlack.size()) << "every pixel of the expected picture";
    // The words differ, so the other picture cannot have made a good part.
    EXPECT_LT(Fitting(shot, p.at, unexpected) + 40, unexpected.overBlack.size());
  }
  if (c.shows) ::FreeLibrary(shows);
  if (c.other) ::FreeLibrary(other);
  ::FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, PanelPictureTest,
    ::testing::Values(PictureCase{"German", "sombrel_de.dll", "sombrel_de.dll", nullptr},
                      PictureCase{"French", "sombrel_fr.dll", "sombrel_fr.dll", "sombrel_de.dll"},
                      // Its strings are its own, its pictures the plug-in's.
                      PictureCase{"ModuleWithoutPictures", "panel_labels.dll", nullptr, "sombrel_de.dll"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });
