#pragma once
#include <windows.h>

namespace sombrel {

// The settings dialog's check boxes of the actions are made from the action
// table at run time, inside the template's group box, so a new action needs
// no template edit in any language. These are their places in dialog units,
// as a template would give them: one under the other below the group's
// caption, as wide as the group lets them be.
struct ActionBoxPlaces {
  static constexpr int kInset = 8;      // from the group's left edge
  static constexpr int kFirstTop = 12;  // from its top edge, below its caption
  static constexpr int kPitch = 11;
  static constexpr int kHeight = 9;
  static constexpr int kRightGap = 6;   // to the group's right edge
  static constexpr int kBottomGap = 6;  // under the last box

  struct Place {
    int x, y, cx, cy;
  };
  // The place of the box at index within a group box at group (left, top,
  // right, bottom in dialog units).
  static constexpr Place Box(const RECT& group, int index) {
    return {group.left + kInset, group.top + kFirstTop + index * kPitch,
            group.right - group.left - kInset - kRightGap, kHeight};
  }
  // How much taller the group must be for count boxes: what lies under it
  // moves down by as much, and so does the dialog's bottom edge.
  static constexpr int Overflow(const RECT& group, int count) {
    const int needed = group.top + kFirstTop + count * kPitch - (kPitch - kHeight) + kBottomGap;
    return needed > group.bottom ? needed - group.bottom : 0;
  }
};

// Makes the box of every action that has none yet (a template of a host's
// resource module may still hold them), its text from strings or else the
// plug-in's own, in the table's order of boxes: Tab goes from the group box
// through them as it went through the template's. Nothing happens without a
// group box.
void CreateActionBoxes(HWND dialog, HMODULE strings);

}  // namespace sombrel
