// The panel with a language module: its labels, its tips and its letter
// keys, and the English letters where the module's cannot serve.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "panel/sel_shutdown_dlg.h"
#include "power/shutdown_action.h"
#include "support/dialog_driver.h"
#include "tooltip/rich_tooltip.h"
#include "ui/handle.h"
#include "ui/plugin_module.h"

using namespace sombrel;
using testing_support::DialogDriver;
using testing_support::FindThreadDialog;
using testing_support::PressKey;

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
