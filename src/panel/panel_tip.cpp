#include "panel_tip.h"

#include <cstring>

#include "panel_keys.h"

namespace sombrel {
namespace {

constexpr char kLineBreak[] = "<br>";

}  // namespace

void AppendTipLine(char* tip, size_t size, const char* line) {
  if (!tip || size == 0 || !line || !line[0]) return;
  const size_t used = std::strlen(tip);
  // A tip without text opens nothing; a line alone would open one.
  if (used == 0) return;
  // Half a line, or a break cut to "<b", would say the wrong thing.
  const size_t breakLength = sizeof(kLineBreak) - 1;
  const size_t lineLength = std::strlen(line);
  if (used + breakLength + lineLength + 1 > size) return;
  std::memcpy(tip + used, kLineBreak, breakLength);
  std::memcpy(tip + used + breakLength, line, lineLength + 1);
}

void BuildPanelTip(HMODULE stringModule, const ActionRow& row, char letter, char* tip, size_t size) {
  if (!tip || size == 0) return;
  tip[0] = '\0';
  const int bufferSize = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
  if (!row.tipId || ::LoadStringA(stringModule, row.tipId, tip, bufferSize) <= 0) {
    tip[0] = '\0';
    return;
  }
  ShowLetterInTip(tip, letter);
  // From the tip's own module only: a module without the line says nothing
  // of Shift rather than say it in another language.
  char line[256];
  if (row.shiftTipId && ::LoadStringA(stringModule, row.shiftTipId, line, sizeof(line)) > 0) {
    AppendTipLine(tip, size, line);
  }
  // Every action can be had later, from the button's right click. Plain
  // text: a '<' of a translation is the markup's "<<".
  if ((row.flag & kActionFlags) && ::LoadStringA(stringModule, IDS_LATER_TIP, line, sizeof(line)) > 0) {
    char escaped[2 * sizeof(line)];
    size_t length = 0;
    for (const char* c = line; *c && length + 2 < sizeof(escaped); ++c) {
      if (*c == '<') escaped[length++] = '<';
      escaped[length++] = *c;
    }
    escaped[length] = '\0';
    AppendTipLine(tip, size, escaped);
  }
}

}  // namespace sombrel
