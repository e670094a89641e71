// The facts that scripts and CMake read about the actions are written from
// the action table's source text; they must be the compiled table's.
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "power/shutdown_action.h"
#include "support/process.h"

namespace {

// Reads a text file of blank-separated records back into a Facts and holds it against the tables
// compiled into the test. ReadFacts picks the field by the first word of each line. The test then
// filters kActionTable by kActionFlags and compares by index, so actions and buttons must keep the
// order of the file.
struct Facts {
  unsigned long mask = 0;
  // -1 cannot pass for a real count, so a file without this line fails the comparison.
  int count = -1;
  int columns = -1;
  struct Action {
    unsigned long flag;
    std::string key, name;
    char letter;
    int column;
  };
  std::vector<Action> actions;
  std::vector<std::string> buttons;
};

bool ReadFacts(const std::string& path, Facts* facts) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "mask") {
      words >> std::hex >> facts->mask;
    } else if (what == "count") {
      words >> facts->count;
    } else if (what == "columns") {
      words >> facts->columns;
    } else if (what == "action") {
      Facts::Action a{};
      // The flag is hexadecimal and the column decimal: without std::dec a column written as 10
      // would be read as 16.
      words >> std::hex >> a.flag >> std::dec >> a.key >> a.name >> a.letter >> a.column;
      if (!words) return false;
      facts->actions.push_back(a);
    } else if (what == "button") {
      std::string key;
      words >> key;
      facts->buttons.push_back(key);
    }
  }
  return true;
}

}  // namespace

TEST(ActionFacts, AreTheCompiledTables) {
  Facts facts;
  ASSERT_TRUE(ReadFacts(testing_support::BesideExe("action_facts.txt"), &facts));
  EXPECT_EQ(facts.mask, sombrel::kActionFlags);
  EXPECT_EQ(facts.count, sombrel::kActionCount);
  EXPECT_EQ(facts.columns, sombrel::kSheetColumnCount);
  std::vector<const sombrel::ActionRow*> actions;
  for (const sombrel::ActionRow& row : sombrel::kActionTable) {
    if (row.flag & sombrel::kActionFlags) actions.push_back(&row);
  }
  // Fatal on a mismatch, because the loop below indexes both vectors with the same i.
  ASSERT_EQ(facts.actions.size(), actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    SCOPED_TRACE(actions[i]->skinKey);
    EXPECT_EQ(facts.actions[i].flag, actions[i]->flag);
    EXPECT_EQ(facts.actions[i].key, actions[i]->skinKey);
    EXPECT_EQ(facts.actions[i].letter, actions[i]->letter);
    EXPECT_EQ(facts.actions[i].column, actions[i]->sheetColumn);
    EXPECT_FALSE(facts.actions[i].name.empty());
  }
  std::vector<std::string> buttons;
  // Every row counts here, unfiltered, and in this table's own order.
  for (const sombrel::ActionRow& row : sombrel::kSkinFileOrder) buttons.push_back(row.skinKey);
  EXPECT_EQ(facts.buttons, buttons);
}
