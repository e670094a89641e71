// The panel's letter keys: the English letters, a language module's letters,
// and the English ones standing in for a missing, unusable or shared letter.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "panel/panel_keys.h"
#include "power/shutdown_action.h"
#include "support/language_modules.h"
#include "support/process.h"
#include "ui/plugin_module.h"

using namespace sombrel;

namespace {

using Letters = std::vector<std::pair<DWORD, char>>;

// The order here fixes the positions in every expected string below: in "LTRSHW" the third letter
// belongs to Restart. kAskConfirmation and kCancel are left out because they have no key.
constexpr DWORD kKeyed[] = {kLogOff, kTurnOff, kRestart, kStandBy, kHibernate, kSwitchUser};

// An action without a letter shows as '-', so the letters after it keep their positions.
std::string Shown(const CPanelKeys& keys) {
  std::string s;
  for (DWORD action : kKeyed) s += keys.LetterOf(action) ? keys.LetterOf(action) : '-';
  return s;
}

// FromLetters takes one character for each row of kActionTable, in the table's order. An action
// that is not given keeps the 0 of the initialiser, which counts as a missing letter.
CPanelKeys From(const Letters& given) {
  char letters[kActionRowCount] = {};
  for (const auto& g : given) {
    for (int i = 0; i < kActionRowCount; ++i) {
      if (kActionTable[i].flag == g.first) letters[i] = g.second;
    }
  }
  return CPanelKeys::FromLetters(letters);
}

}  // namespace

// Falling back can cause a new clash, so one pass over the letters is not enough. With TurnOff and
// Restart both given R and Hibernate given T, the shared R sends the first two back to T and R.
// TurnOff's T now meets Hibernate's T, so Hibernate returns to H and the result is "LTRSHW".
// Swapped letters, Restart H and Hibernate R, are accepted because clashes are judged on the
// letters in effect, not on the English ones given up.
TEST(PanelKeys, LettersGivenTakeTheEnglishOnesPlaceUnlessMissingUnusableOrShared) {
  struct Case {
    const char* what;
    Letters given;
    const char* expected;  // LogOff TurnOff Restart StandBy Hibernate SwitchUser
  } cases[] = {
      {"none given: English", {}, "LTRSHW"},
      {"all six", {{kLogOff, 'A'}, {kTurnOff, 'H'}, {kRestart, 'N'}, {kStandBy, 'E'}, {kHibernate, 'R'},
                   {kSwitchUser, 'B'}}, "AHNERB"},
      {"one missing keeps its English letter", {{kLogOff, 'A'}, {kRestart, 'N'}}, "ATNSHW"},
      {"a small letter counts as its capital", {{kRestart, 'n'}}, "LTNSHW"},
      {"a digit or a sign is no letter", {{kRestart, '1'}, {kLogOff, '('}}, "LTRSHW"},
      {"two given the same letter both keep English", {{kLogOff, 'X'}, {kRestart, 'X'}, {kStandBy, 'E'}}, "LTREHW"},
      {"a letter another action keeps in English", {{kLogOff, 'T'}}, "LTRSHW"},
      {"giving up a pair can make the next one", {{kTurnOff, 'R'}, {kRestart, 'R'}, {kHibernate, 'T'}}, "LTRSHW"},
      {"swapped English letters are no clash", {{kRestart, 'H'}, {kHibernate, 'R'}}, "LTHSRW"},
      {"the option and Cancel have no key", {{kAskConfirmation, 'Q'}, {kCancel, 'Z'}}, "LTRSHW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CPanelKeys keys = From(c.given);
    EXPECT_EQ(Shown(keys), c.expected);
    // These checks hold for all the cases, but the last one gives them their point: it offers Q
    // and Z to the two actions without a key, and neither letter may be taken up.
    EXPECT_EQ(keys.LetterOf(kAskConfirmation), 0);
    EXPECT_EQ(keys.LetterOf(kCancel), 0);
    EXPECT_EQ(keys.ActionOf('Q'), 0u);
    EXPECT_EQ(keys.ActionOf('Z'), 0u);
  }
}

// The lookup goes by the letters in effect: R, which is Restart's in English, must find Hibernate
// here, and L must find nothing once LogOff has moved to A.
TEST(PanelKeys, AKeyChoosesTheActionOfItsLetterOnly) {
  const CPanelKeys german = From({{kLogOff, 'A'}, {kTurnOff, 'H'}, {kRestart, 'N'}, {kStandBy, 'E'},
                                  {kHibernate, 'R'}, {kSwitchUser, 'B'}});
  EXPECT_EQ(german.ActionOf('N'), static_cast<DWORD>(kRestart));
  EXPECT_EQ(german.ActionOf('R'), static_cast<DWORD>(kHibernate)) << "R is Hibernate's letter now";
  EXPECT_EQ(german.ActionOf('H'), static_cast<DWORD>(kTurnOff));
  EXPECT_EQ(german.ActionOf('L'), 0u) << "an English letter that no action keeps chooses nothing";
  EXPECT_EQ(german.ActionOf('n'), 0u) << "key-downs carry the capital's virtual key";
  EXPECT_EQ(CPanelKeys().ActionOf('W'), static_cast<DWORD>(kSwitchUser));
}

TEST(PanelKeys, ModulesGiveTheirLettersAndAModuleWithoutThemTheEnglishOnes) {
  struct Case {
    const char* module;  // null: the plug-in's own
    const char* expected;
  } cases[] = {
      {nullptr, "LTRSHW"},
      {"sombrel_de.dll", "AHNERB"},
      {"sombrel_fr.dll", "FARMVC"},
      {"panel_labels.dll", "LTRSHW"},  // labels of its own, no letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module ? c.module : "plug-in");
    // LoadLibraryA adds a reference that is released below; the handle from PluginModule is not
    // loaded here and so is not freed.
    HMODULE module = c.module ? ::LoadLibraryA(c.module) : PluginModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(Shown(CPanelKeys(module)), c.expected);
    if (c.module) ::FreeLibrary(module);
  }
  // Without a module the letters are the English ones, not '-'.
  EXPECT_EQ(Shown(CPanelKeys(static_cast<HMODULE>(nullptr))), "LTRSHW");
}

// Every module the build made: the panel answers to the letters of its
// texts (the English one where a text is empty), the letters the build
// holds the shipped skin's pictures to, each choosing its own action.
TEST(PanelKeys, EveryModulesLettersChooseTheirActions) {
  const auto modules = testing_support::LanguageModules();
  ASSERT_FALSE(modules.empty());
  for (const auto& m : modules) {
    SCOPED_TRACE(m.file);
    HMODULE module = ::LoadLibraryA(testing_support::BesideExe(m.file).c_str());
    ASSERT_NE(module, nullptr);
    const CPanelKeys keys(module);
    for (const ActionRow& row : kActionTable) {
      if (!row.letterId) continue;
      char text[8] = "";
      // LoadStringA returns the length without the terminating null, so only a text of exactly one
      // character counts. An empty or absent text gives 0, a word gives more, and both leave the
      // English letter expected.
      const int length = ::LoadStringA(module, row.letterId, text, sizeof(text));
      const char letter = length == 1 ? text[0] : row.letter;
      EXPECT_EQ(keys.LetterOf(row.flag), letter) << "action " << row.flag;
      // Looking the letter up again also proves that no two actions share it, since one of them
      // would get the other's flag.
      EXPECT_EQ(keys.ActionOf(static_cast<WPARAM>(letter)), row.flag) << letter;
    }
    ::FreeLibrary(module);
  }
}

// Only the first pair of brackets around a single letter is changed: "(Sie können) (K)" skips the
// longer bracket, and the "(S)" after "(R)" stays. A digit in brackets or an unclosed bracket
// leaves the text as it was.
TEST(PanelKeys, TheTipTitleNamesTheLetterInEffect) {
  struct Case {
    const char* text;
    char letter;
    const char* expected;
  } cases[] = {
      {"<b>Computer neu starten (R)</b><br><hr=100%><br>...", 'N', "<b>Computer neu starten (N)</b><br><hr=100%><br>..."},
      {"<b>Restart (R)</b> (S)", 'R', "<b>Restart (R)</b> (S)"},
      {"<b>Later (x)</b>", 'Q', "<b>Later (Q)</b>"},
      {"(Sie können) (K)", 'B', "(Sie können) (B)"},
      {"Close this window", 'C', "Close this window"},
      {"(1) (", 'A', "(1) ("},
      {"", 'A', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The letter is replaced in place, so each text is copied to a writable buffer first.
    char text[500];
    lstrcpyA(text, c.text);
    ShowLetterInTip(text, c.letter);
    EXPECT_STREQ(text, c.expected);
  }
  char text[] = "(T)";
  ShowLetterInTip(text, 0);
  EXPECT_STREQ(text, "(T)") << "no key, no change";
  // A null text must be accepted; there is nothing to compare, the call just has to return.
  ShowLetterInTip(nullptr, 'A');
}
