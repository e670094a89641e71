#pragma once
#include <windows.h>

#include "res/resource.h"

namespace sombrel {

// The button's actions and options share one 32-bit set: the saved stream,
// the panel and the settings dialog all pass it around whole.
enum ShutdownAction : DWORD {
  kLogOff = 0x01,
  kTurnOff = 0x02,
  kRestart = 0x04,
  kStandBy = 0x08,
  kHibernate = 0x10,
  kAskConfirmation = 0x20,
  kCancel = 0x40,
  kSwitchUser = 0x80,
};

// What the machine must be able to do before an action can be offered.
enum PowerNeed : int {
  kNeedsNothing = 0,
  kNeedsSleep = 1,        // a sleep state (S1-S3) or modern standby
  kNeedsHibernation = 2,  // S4 and a hibernation file
};

// How an action is carried out: which call of the power seam, and for
// ExitWindowsEx the row's exitFlags. An action of a new kind of call is the
// only one that needs more than a row.
enum PowerCall : int {
  kNoCall = 0,
  kCallExitWindows = 1,  // ExitWindowsEx(exitFlags)
  kCallSleep = 2,        // SetSuspendState, to a sleep state
  kCallHibernate = 3,    // SetSuspendState, to hibernation
  kCallLock = 4,         // LockWorkStation
  // ExitWindowsEx(exitFlags), a hybrid shutdown where Windows starts fast,
  // unless Shift was held: then the full shutdown it always was.
  kCallShutdown = 5,
  // ExitWindowsEx(exitFlags); with Shift held, a restart to the startup
  // options (InitiateShutdownW).
  kCallRestart = 6,
};

// Everything the system knows about one flag of the set. The panel, its
// skins, the confirmation and the settings dialog all read this table, so a
// new action is a new flag, a new row here and its strings, check box and
// icon-sheet column in the resources. New columns go last: rows written
// before them then read 0 there.
struct ActionRow {
  DWORD flag;
  const char* skinKey;  // its button's key in a skin file's [images] and [points]; null: no button
  UINT labelId;         // its button's name: the label under the built-in skin's button, and the window text screen readers read; 0: none
  UINT tipId;           // the tooltip of its panel button; 0: none
  UINT questionId;      // the confirmation's question; 0: none
  char letter;          // the panel key that chooses it (English); 0: none
  int checkBoxId;       // its check box in the settings dialog; 0: none
  int sheetColumn;      // its column in the built-in skin's icon sheet; -1: none
  // Orders: each numbers its rows 0, 1, 2... and gives -1 to the rest.
  int panelOrder;     // the panel's buttons: creation and Tab order, left to right in the built-in skin
  int skinFileOrder;  // a file skin's buttons, which keep the order they are read in
  int questionOrder;  // for a set of several actions, the first one in this order is asked about
  PowerNeed needs;    // what the machine must have for it
  UINT failureId;     // "Could not ...:", before the system's reason; 0: none
  UINT letterId;      // the string that gives a language module's panel key instead of letter; 0: none
  PowerCall call;     // how it is carried out
  UINT exitFlags;     // ExitWindowsEx's flags for the calls that use it: never EWX_FORCE, so that unsaved work can say no
  UINT shiftTipId;    // the tip's line that says what Shift does to it; 0: Shift changes nothing
  UINT nowId;         // the countdown's button that does it at once ("Turn Off now"); 0: none
};

inline constexpr ActionRow kActionTable[] = {
  // flag            skin key      label                  tooltip              question             key  check box            sheet panel file ask needs              failure               key string       call              exit flags                   Shift line              now
  {kLogOff,          "LogOff",     IDS_LABEL_LOG_OFF,     IDS_TIP_LOG_OFF,     IDS_ASK_LOG_OFF,     'L', IDC_LOG_OFF,           0,  1,  1,  0, kNeedsNothing,     IDS_FAIL_LOG_OFF,     IDS_KEY_LOG_OFF,     kCallExitWindows, EWX_LOGOFF, 0                     , IDS_NOW_LOG_OFF},
  {kTurnOff,         "TurnOff",    IDS_LABEL_TURN_OFF,    IDS_TIP_TURN_OFF,    IDS_ASK_TURN_OFF,    'T', IDC_TURN_OFF,          3,  4,  0,  4, kNeedsNothing,     IDS_FAIL_TURN_OFF,    IDS_KEY_TURN_OFF,    kCallShutdown,    EWX_SHUTDOWN | EWX_POWEROFF, IDS_TIP_SHIFT_TURN_OFF, IDS_NOW_TURN_OFF},
  {kRestart,         "Restart",    IDS_LABEL_RESTART,     IDS_TIP_RESTART,     IDS_ASK_RESTART,     'R', IDC_RESTART,           4,  5,  2,  3, kNeedsNothing,     IDS_FAIL_RESTART,     IDS_KEY_RESTART,     kCallRestart,     EWX_REBOOT, IDS_TIP_SHIFT_RESTART , IDS_NOW_RESTART},
  {kStandBy,         "StandBy",    IDS_LABEL_STAND_BY,    IDS_TIP_STAND_BY,    IDS_ASK_STAND_BY,    'S', IDC_STAND_BY,          1,  2,  3,  1, kNeedsSleep,       IDS_FAIL_STAND_BY,    IDS_KEY_STAND_BY,    kCallSleep,       0, 0                     , IDS_NOW_STAND_BY},
  {kHibernate,       "Hibernate",  IDS_LABEL_HIBERNATE,   IDS_TIP_HIBERNATE,   IDS_ASK_HIBERNATE,   'H', IDC_HIBERNATE,         2,  3,  5,  2, kNeedsHibernation, IDS_FAIL_HIBERNATE,   IDS_KEY_HIBERNATE,   kCallHibernate,   0, 0                     , IDS_NOW_HIBERNATE},
  {kAskConfirmation, nullptr,      0,                     0,                   0,                   0,   IDC_ASK_CONFIRMATION, -1, -1, -1, -1, kNeedsNothing,     0,                    0,                   kNoCall,          0, 0                     , 0},
  {kCancel,          "Cancel",     IDS_LABEL_CANCEL,      IDS_TIP_CANCEL,      0,                   0,   0,                    -1,  6,  6, -1, kNeedsNothing,     0,                    0,                   kNoCall,          0, 0                     , 0},
  {kSwitchUser,      "SwitchUser", IDS_LABEL_SWITCH_USER, IDS_TIP_SWITCH_USER, IDS_ASK_SWITCH_USER, 'W', IDC_SWITCH_USER,       5,  0,  4,  5, kNeedsNothing,     IDS_FAIL_SWITCH_USER, IDS_KEY_SWITCH_USER, kCallLock,        0, 0                     , IDS_NOW_SWITCH_USER},
};

constexpr int kActionRowCount = static_cast<int>(sizeof(kActionTable) / sizeof(kActionTable[0]));

// The row of exactly this flag, or null.
constexpr const ActionRow* FindActionRow(DWORD flag) {
  for (const ActionRow& row : kActionTable) {
    if (row.flag == flag) return &row;
  }
  return nullptr;
}

// What the user can choose: the flags that something can ask about.
// AskConfirmation (an option) and Cancel (the panel's close button) are not
// actions.
constexpr DWORD ActionFlagsOf() {
  DWORD flags = 0;
  for (const ActionRow& row : kActionTable) {
    if (row.questionId) flags |= row.flag;
  }
  return flags;
}
constexpr DWORD kActionFlags = ActionFlagsOf();
static_assert(kActionFlags == 0x9F, "the six actions");

// How many rows have a place in one of the orders (sheetColumn counts too).
constexpr int CountInOrder(int ActionRow::*order) {
  int count = 0;
  for (const ActionRow& row : kActionTable) count += row.*order >= 0 ? 1 : 0;
  return count;
}

// The row at that place of the order, or null past its end.
constexpr const ActionRow* RowInOrder(int ActionRow::*order, int place) {
  if (place < 0) return nullptr;
  for (const ActionRow& row : kActionTable) {
    if (row.*order == place) return &row;
  }
  return nullptr;
}

// The rows that have a place in an order, in that order:
//   for (const ActionRow& row : ActionsInOrder(&ActionRow::panelOrder))
class ActionsInOrder {
 public:
  class Iterator {
   public:
    constexpr Iterator(int ActionRow::*order, int place) : order_(order), place_(place) {}
    constexpr const ActionRow& operator*() const { return *RowInOrder(order_, place_); }
    constexpr Iterator& operator++() {
      ++place_;
      return *this;
    }
    constexpr bool operator!=(const Iterator& other) const { return place_ != other.place_; }

   private:
    int ActionRow::*order_;
    int place_;
  };

  constexpr explicit ActionsInOrder(int ActionRow::*order) : order_(order) {}
  constexpr Iterator begin() const { return Iterator(order_, 0); }
  constexpr Iterator end() const { return Iterator(order_, CountInOrder(order_)); }

 private:
  int ActionRow::*order_;
};

inline constexpr ActionsInOrder kPanelOrder{&ActionRow::panelOrder};
inline constexpr ActionsInOrder kSkinFileOrder{&ActionRow::skinFileOrder};
inline constexpr ActionsInOrder kQuestionOrder{&ActionRow::questionOrder};

// Buttons a skin can hold: one per skin key.
constexpr int kPanelButtonCount = CountInOrder(&ActionRow::panelOrder);

namespace action_table_checks {

// An order numbers its rows 0..n-1, each place once, so walking it by place
// visits every row that has one.
constexpr bool IsOrder(int ActionRow::*order) {
  const int count = CountInOrder(order);
  for (int place = 0; place < count; ++place) {
    int holders = 0;
    for (const ActionRow& row : kActionTable) holders += row.*order == place ? 1 : 0;
    if (holders != 1) return false;
  }
  return true;
}

constexpr bool FlagsAreSingleAndDistinct() {
  DWORD seen = 0;
  for (const ActionRow& row : kActionTable) {
    if (row.flag == 0 || (row.flag & (row.flag - 1)) != 0 || (seen & row.flag)) return false;
    seen |= row.flag;
  }
  return true;
}

constexpr bool LettersAreDistinct() {
  for (const ActionRow& a : kActionTable) {
    for (const ActionRow& b : kActionTable) {
      if (&a != &b && a.letter && a.letter == b.letter) return false;
    }
  }
  return true;
}

// A skin button is on the panel and in a file skin's order alike; every
// action has all that an action needs.
constexpr bool RowsAreComplete() {
  for (const ActionRow& row : kActionTable) {
    const bool button = row.skinKey != nullptr;
    if (button != (row.panelOrder >= 0) || button != (row.skinFileOrder >= 0)) return false;
    const bool action = row.questionId != 0;
    if (action && !(button && row.labelId && row.tipId && row.letter && row.letterId && row.checkBoxId &&
                    row.sheetColumn >= 0 && row.questionOrder >= 0 && row.failureId && row.call != kNoCall && row.nowId)) {
      return false;
    }
    // Only a button has a name; only an action has a cell with a label.
    if (row.labelId && !button) return false;
    if (!action && (row.questionOrder >= 0 || row.letter || row.letterId || row.sheetColumn >= 0 ||
                    row.failureId || row.needs != kNeedsNothing || row.call != kNoCall || row.nowId)) {
      return false;
    }
    // EWX_LOGOFF is 0, so only the other calls can be told by their flags.
    const bool exits = row.call == kCallExitWindows || row.call == kCallShutdown || row.call == kCallRestart;
    if ((row.exitFlags && !exits) || (row.exitFlags & (EWX_FORCE | EWX_FORCEIFHUNG))) {
      return false;
    }
    // The tip tells of Shift exactly where Shift changes the call.
    if ((row.shiftTipId != 0) != (row.call == kCallShutdown || row.call == kCallRestart)) return false;
  }
  return true;
}

static_assert(FlagsAreSingleAndDistinct(), "one bit per row");
static_assert(IsOrder(&ActionRow::panelOrder) && IsOrder(&ActionRow::skinFileOrder) &&
                  IsOrder(&ActionRow::questionOrder) && IsOrder(&ActionRow::sheetColumn),
              "every order numbers its rows 0..n-1");
static_assert(LettersAreDistinct(), "one panel key per action");
static_assert(RowsAreComplete(), "buttons and actions have every fact they need");

}  // namespace action_table_checks

}  // namespace sombrel
