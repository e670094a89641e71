// A panel button's tip: the action's text with the panel's letter, then a
// line for each other way to have the action; lines are added whole or not
// at all.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panel/panel_tip.h"
#include "power/shutdown_action.h"
#include "ui/plugin_module.h"

using sombrel::ActionRow;
using sombrel::AppendTipLine;
using sombrel::BuildPanelTip;

namespace {

TEST(PanelTip, ALineIsAddedWholeOrNotAtAll) {
  struct Case {
    const char* name;
    const char* tip;
    const char* line;
    size_t size;
    const char* expected;
  } cases[] = {
      {"room to spare", "<b>T</b>", "Hold.", 64, "<b>T</b><br>Hold."},
      // "<b>T</b>" + "<br>" + "Hold." and the terminator: 8 + 4 + 5 + 1.
      {"exactly the room", "<b>T</b>", "Hold.", 18, "<b>T</b><br>Hold."},
      {"one byte short", "<b>T</b>", "Hold.", 17, "<b>T</b>"},
      {"room for the break only", "<b>T</b>", "Hold.", 13, "<b>T</b>"},
      // A tip without text opens nothing; a line alone would open one.
      {"no tip", "", "Hold.", 64, ""},
      {"no line", "<b>T</b>", "", 64, "<b>T</b>"},
      {"no line at all", "<b>T</b>", nullptr, 64, "<b>T</b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    std::strcpy(buffer, c.tip);
    AppendTipLine(buffer, c.size, c.line);
    EXPECT_STREQ(buffer, c.expected);
    // Nothing written past the size given.
    for (size_t i = c.size; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], 'x') << i;
  }
  AppendTipLine(nullptr, 64, "Hold.");  // no buffer: nothing to do, no crash
}

std::string Text(HMODULE module, UINT id) {
  char text[600] = "";
  ::LoadStringA(module, id, text, sizeof(text));
  return text;
}

TEST(PanelTip, TurnOffAndRestartSayWhatShiftDoesAndEveryActionThatItCanWaitInEveryLanguage) {
  struct Case {
    const char* module;  // null: the plug-in's own
    const char* turnOffLine;
    const char* restartLine;
    const char* laterLine;  // after every action's tip, Cancel's not
  } cases[] = {
      {nullptr, "Hold Shift for a full shutdown.", "Hold Shift to restart to the startup options.",
       "Right-click to do this later."},
      {"sombrel_de.dll", "Halten Sie die Umschalttaste gedr\xFC" "ckt, um vollst\xE4ndig herunterzufahren.",
       "Halten Sie die Umschalttaste gedr\xFC" "ckt, um in die Startoptionen neu zu starten.",
       "Mit der rechten Maustaste k\xF6nnen Sie dies sp\xE4ter ausf\xFChren."},
      {"sombrel_fr.dll", "Maintenez la touche Maj enfonc\xE9" "e pour un arr\xEAt complet.",
       "Maintenez la touche Maj enfonc\xE9" "e pour red\xE9marrer et afficher les options de d\xE9marrage.",
       "Cliquez avec le bouton droit pour le faire plus tard."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "the plug-in");
    HMODULE module = c.module ? ::LoadLibraryA(c.module) : sombrel::PluginModule();
    ASSERT_NE(module, nullptr);
    for (const ActionRow& row : sombrel::kActionTable) {
      if (!row.tipId) continue;
      SCOPED_TRACE(row.skinKey);
      char tip[sombrel::kPanelTipSize];
      BuildPanelTip(module, row, 'Q', tip, sizeof(tip));
      std::string expected = Text(module, row.tipId);
      const size_t letter = expected.find(") ") == std::string::npos ? expected.find(")</b>") : expected.find(") ");
      if (row.letter) {
        ASSERT_NE(letter, std::string::npos);
        expected[letter - 1] = 'Q';
      }
      if (row.flag == sombrel::kTurnOff) expected += std::string("<br>") + c.turnOffLine;
      if (row.flag == sombrel::kRestart) expected += std::string("<br>") + c.restartLine;
      if (row.flag & sombrel::kActionFlags) expected += std::string("<br>") + c.laterLine;
      EXPECT_EQ(tip, expected);
    }
    if (c.module) ::FreeLibrary(module);
  }
}

TEST(PanelTip, AModuleWithoutTheShiftLinesSaysNothingOfShift) {
  // Its own tips are missing too, and the tips come from it alone: empty.
  HMODULE labels = ::LoadLibraryA("panel_labels.dll");
  ASSERT_NE(labels, nullptr);
  char tip[sombrel::kPanelTipSize] = "stale";
  BuildPanelTip(labels, *sombrel::FindActionRow(sombrel::kTurnOff), 'T', tip, sizeof(tip));
  EXPECT_STREQ(tip, "");
  ::FreeLibrary(labels);
  // The plug-in's own tip cut to a small buffer keeps its text and drops the line.
  char small[120];
  BuildPanelTip(sombrel::PluginModule(), *sombrel::FindActionRow(sombrel::kTurnOff), 'T', small, sizeof(small));
  EXPECT_EQ(std::string(small), Text(sombrel::PluginModule(), IDS_TIP_TURN_OFF));
}

}  // namespace
