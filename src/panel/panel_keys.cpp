#include "panel_keys.h"

namespace sombrel {
namespace {

char AsCapital(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : 0;
}

// A module's letter: exactly one letter A-Z, for a virtual-key code exists
// only for those; anything else counts as no letter.
char ModuleLetter(HMODULE module, UINT id) {
  char text[4] = "";
  if (!module || !id || ::LoadStringA(module, id, text, sizeof(text)) != 1) return 0;
  return AsCapital(text[0]);
}

}  // namespace

CPanelKeys::CPanelKeys() {
  for (int i = 0; i < kActionRowCount; ++i) letters_[i] = kActionTable[i].letter;
}

CPanelKeys::CPanelKeys(HMODULE stringModule) : CPanelKeys() {
  char given[kActionRowCount] = {};
  for (int i = 0; i < kActionRowCount; ++i) {
    if (kActionTable[i].letter) given[i] = ModuleLetter(stringModule, kActionTable[i].letterId);
  }
  Take(given);
}

CPanelKeys CPanelKeys::FromLetters(const char (&given)[kActionRowCount]) {
  CPanelKeys keys;
  char capitals[kActionRowCount] = {};
  for (int i = 0; i < kActionRowCount; ++i) capitals[i] = kActionTable[i].letter ? AsCapital(given[i]) : 0;
  keys.Take(capitals);
  return keys;
}

void CPanelKeys::Take(const char (&given)[kActionRowCount]) {
  bool fromModule[kActionRowCount] = {};
  for (int i = 0; i < kActionRowCount; ++i) {
    if (given[i]) {
      letters_[i] = given[i];
      fromModule[i] = true;
    }
  }
  // A letter that two actions would share chooses neither reliably: each of
  // them that took its letter from the module goes back to the English one.
  // That may make a new pair, with an English letter, so the check repeats;
  // the English letters differ among themselves, so it ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < kActionRowCount; ++i) {
      for (int j = i + 1; j < kActionRowCount; ++j) {
        if (!letters_[i] || letters_[i] != letters_[j]) continue;
        const int pair[] = {i, j};
        for (int k : pair) {
          if (fromModule[k]) {
            letters_[k] = kActionTable[k].letter;
            fromModule[k] = false;
            changed = true;
          }
        }
      }
    }
  }
}

char CPanelKeys::LetterOf(DWORD action) const {
  for (int i = 0; i < kActionRowCount; ++i) {
    if (kActionTable[i].flag == action) return letters_[i];
  }
  return 0;
}

DWORD CPanelKeys::ActionOf(WPARAM virtualKey) const {
  // The virtual key of a letter is its capital.
  for (int i = 0; i < kActionRowCount; ++i) {
    if (letters_[i] && static_cast<WPARAM>(static_cast<unsigned char>(letters_[i])) == virtualKey) {
      return kActionTable[i].flag;
    }
  }
  return 0;
}

void ShowLetterInTip(char* text, char letter) {
  if (!text || !letter) return;
  for (char* p = text; p[0] && p[1] && p[2]; ++p) {
    if (p[0] == '(' && AsCapital(p[1]) && p[2] == ')') {
      p[1] = letter;
      return;
    }
  }
}

}  // namespace sombrel
