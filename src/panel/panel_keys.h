// The panel's letter keys. A language module may give each action a letter
// of its own, so that the key is one its label shows; the English letters
// stand in wherever the module gives none, or gives one to two actions.
#pragma once
#include <windows.h>

#include "power/shutdown_action.h"

namespace sombrel {

class CPanelKeys {
 public:
  // The English letters.
  CPanelKeys();
  // The letters that stringModule gives, with the English ones standing in.
  explicit CPanelKeys(HMODULE stringModule);
  // The same rules over letters given by row of the action table (0: none),
  // as a module's strings would give them.
  static CPanelKeys FromLetters(const char (&given)[kActionRowCount]);

  // The capital letter that chooses the action; 0 for a flag without a key.
  char LetterOf(DWORD action) const;
  // The action a key-down of this virtual key chooses; 0 for none.
  DWORD ActionOf(WPARAM virtualKey) const;

 private:
  void Take(const char (&given)[kActionRowCount]);

  char letters_[kActionRowCount];  // by row of the action table
};

// Writes letter into the first "(X)" of a tooltip text, X a letter, so that
// the title names the key that works even when the text was written for
// another; a text without one stays as it is.
void ShowLetterInTip(char* text, char letter);

}  // namespace sombrel
