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
// skins, the confirmation, the settings dialog, the art scripts and the
// tests all read this table, so a new action is a new flag, a new row here
// (and its place in the orders below), its strings and its art. Rows are
// written with named setters, so a row says what each value is and a fact
// a row leaves out keeps its "none":
//   ActionRow(kLogOff).Button("LogOff", IDS_LABEL_LOG_OFF, IDS_TIP_LOG_OFF)...
// src/power/action_facts.cmake reads the rows and orders for the scripts
// and CMake, so keep each setter's arguments on its row, as written here.
struct ActionRow {
  DWORD flag = 0;
  const char* skinKey = nullptr;  // its button's key in a skin file's [images] and [points]; null: no button
  UINT labelId = 0;        // its button's name: the label under the built-in skin's button, and the window text screen readers read; 0: none
  UINT tipId = 0;          // the tooltip of its panel button; 0: none
  UINT questionId = 0;     // the confirmation's question; 0: none
  char letter = 0;         // the panel key that chooses it (English); 0: none
  UINT letterId = 0;       // the string that gives a language module's panel key instead of letter; 0: none
  int checkBoxId = 0;      // its check box in the settings dialog; 0: none
  UINT checkBoxTextId = 0; // the text of an action's box, which the dialog makes at run time; 0: the template has the box
  int sheetColumn = -1;    // its column in the built-in skin's icon sheet; -1: none
  PowerNeed needs = kNeedsNothing;  // what the machine must have for it
  UINT failureId = 0;      // "Could not ...:", before the system's reason; 0: none
  PowerCall call = kNoCall;  // how it is carried out
  UINT exitFlags = 0;      // ExitWindowsEx's flags for the calls that use it: never EWX_FORCE, so that unsaved work can say no
  UINT shiftTipId = 0;     // the tip's line that says what Shift does to it; 0: Shift changes nothing
  UINT nowId = 0;          // the countdown's button that does it at once ("Turn Off now"); 0: none

  constexpr explicit ActionRow(DWORD f) : flag(f) {}
  // A button on the panel: its skin key, its name and its tip.
  constexpr ActionRow Button(const char* key, UINT label, UINT tip) const {
    return With(&ActionRow::skinKey, key).With(&ActionRow::labelId, label).With(&ActionRow::tipId, tip);
  }
  constexpr ActionRow Question(UINT id) const { return With(&ActionRow::questionId, id); }
  // The English panel key, and the string that lets a language give its own.
  constexpr ActionRow Key(char english, UINT id) const {
    return With(&ActionRow::letter, english).With(&ActionRow::letterId, id);
  }
  // Its settings check box; a text id when the dialog makes the box itself.
  constexpr ActionRow CheckBox(int id, UINT textId = 0) const {
    return With(&ActionRow::checkBoxId, id).With(&ActionRow::checkBoxTextId, textId);
  }
  constexpr ActionRow SheetColumn(int column) const { return With(&ActionRow::sheetColumn, column); }
  constexpr ActionRow Needs(PowerNeed need) const { return With(&ActionRow::needs, need); }
  constexpr ActionRow Failure(UINT id) const { return With(&ActionRow::failureId, id); }
  constexpr ActionRow Call(PowerCall how, UINT flags = 0) const {
    return With(&ActionRow::call, how).With(&ActionRow::exitFlags, flags);
  }
  constexpr ActionRow ShiftTip(UINT id) const { return With(&ActionRow::shiftTipId, id); }
  constexpr ActionRow Now(UINT id) const { return With(&ActionRow::nowId, id); }

 private:
  template <typename T>
  constexpr ActionRow With(T ActionRow::*field, T value) const {
    ActionRow row = *this;
    row.*field = value;
    return row;
  }
};

// Sheet columns go last: a new action's picture is a new column at the
// sheet's right.
inline constexpr ActionRow kActionTable[] = {
    ActionRow(kLogOff)
        .Button("LogOff", IDS_LABEL_LOG_OFF, IDS_TIP_LOG_OFF)
        .Question(IDS_ASK_LOG_OFF)
        .Key('L', IDS_KEY_LOG_OFF)
        .CheckBox(IDC_LOG_OFF, IDS_BOX_LOG_OFF)
        .SheetColumn(0)
        .Failure(IDS_FAIL_LOG_OFF)
        .Call(kCallExitWindows, EWX_LOGOFF)
        .Now(IDS_NOW_LOG_OFF),
    ActionRow(kTurnOff)
        .Button("TurnOff", IDS_LABEL_TURN_OFF, IDS_TIP_TURN_OFF)
        .Question(IDS_ASK_TURN_OFF)
        .Key('T', IDS_KEY_TURN_OFF)
        .CheckBox(IDC_TURN_OFF, IDS_BOX_TURN_OFF)
        .SheetColumn(3)
        .Failure(IDS_FAIL_TURN_OFF)
        .Call(kCallShutdown, EWX_SHUTDOWN | EWX_POWEROFF)
        .ShiftTip(IDS_TIP_SHIFT_TURN_OFF)
        .Now(IDS_NOW_TURN_OFF),
    ActionRow(kRestart)
        .Button("Restart", IDS_LABEL_RESTART, IDS_TIP_RESTART)
        .Question(IDS_ASK_RESTART)
        .Key('R', IDS_KEY_RESTART)
        .CheckBox(IDC_RESTART, IDS_BOX_RESTART)
        .SheetColumn(4)
        .Failure(IDS_FAIL_RESTART)
        .Call(kCallRestart, EWX_REBOOT)
        .ShiftTip(IDS_TIP_SHIFT_RESTART)
        .Now(IDS_NOW_RESTART),
    ActionRow(kStandBy)
        .Button("StandBy", IDS_LABEL_STAND_BY, IDS_TIP_STAND_BY)
        .Question(IDS_ASK_STAND_BY)
        .Key('S', IDS_KEY_STAND_BY)
        .CheckBox(IDC_STAND_BY, IDS_BOX_STAND_BY)
        .SheetColumn(1)
        .Needs(kNeedsSleep)
        .Failure(IDS_FAIL_STAND_BY)
        .Call(kCallSleep)
        .Now(IDS_NOW_STAND_BY),
    ActionRow(kHibernate)
        .Button("Hibernate", IDS_LABEL_HIBERNATE, IDS_TIP_HIBERNATE)
        .Question(IDS_ASK_HIBERNATE)
        .Key('H', IDS_KEY_HIBERNATE)
        .CheckBox(IDC_HIBERNATE, IDS_BOX_HIBERNATE)
        .SheetColumn(2)
        .Needs(kNeedsHibernation)
        .Failure(IDS_FAIL_HIBERNATE)
        .Call(kCallHibernate)
        .Now(IDS_NOW_HIBERNATE),
    // An option, not an action: its box stands under the actions' group.
    ActionRow(kAskConfirmation).CheckBox(IDC_ASK_CONFIRMATION),
    // The panel's close button.
    ActionRow(kCancel).Button("Cancel", IDS_LABEL_CANCEL, IDS_TIP_CANCEL),
    ActionRow(kSwitchUser)
        .Button("SwitchUser", IDS_LABEL_SWITCH_USER, IDS_TIP_SWITCH_USER)
        .Question(IDS_ASK_SWITCH_USER)
        .Key('W', IDS_KEY_SWITCH_USER)
        .CheckBox(IDC_SWITCH_USER, IDS_BOX_SWITCH_USER)
        .SheetColumn(5)
        .Failure(IDS_FAIL_SWITCH_USER)
        .Call(kCallLock)
        .Now(IDS_NOW_SWITCH_USER),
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

// How many actions there are.
constexpr int ActionCountOf() {
  int count = 0;
  for (DWORD rest = kActionFlags; rest; rest &= rest - 1) ++count;
  return count;
}
constexpr int kActionCount = ActionCountOf();

// Columns of the built-in skin's icon sheet: one per action.
constexpr int SheetColumnCountOf() {
  int count = 0;
  for (const ActionRow& row : kActionTable) count += row.sheetColumn >= 0 ? 1 : 0;
  return count;
}
constexpr int kSheetColumnCount = SheetColumnCountOf();

// An order of rows, given as the list of their flags:
//   for (const ActionRow& row : kPanelOrder) ...
// Every reader of an order goes through this class.
class ActionOrder {
 public:
  class Iterator {
   public:
    constexpr explicit Iterator(const DWORD* flag) : flag_(flag) {}
    constexpr const ActionRow& operator*() const { return *FindActionRow(*flag_); }
    constexpr Iterator& operator++() {
      ++flag_;
      return *this;
    }
    constexpr bool operator!=(const Iterator& other) const { return flag_ != other.flag_; }

   private:
    const DWORD* flag_;
  };

  template <int N>
  constexpr explicit ActionOrder(const DWORD (&flags)[N]) : flags_(flags), count_(N) {}
  constexpr Iterator begin() const { return Iterator(flags_); }
  constexpr Iterator end() const { return Iterator(flags_ + count_); }
  constexpr int size() const { return count_; }
  // Its row at that place, or null past its end.
  constexpr const ActionRow* at(int place) const {
    return place >= 0 && place < count_ ? FindActionRow(flags_[place]) : nullptr;
  }

 private:
  const DWORD* flags_;
  int count_;
};

// The panel's buttons: creation and Tab order, left to right in the built-in skin.
inline constexpr DWORD kPanelOrderFlags[] = {kSwitchUser, kLogOff, kStandBy, kHibernate, kTurnOff, kRestart, kCancel};
// A file skin's buttons, which keep the order they are read in.
inline constexpr DWORD kSkinFileOrderFlags[] = {kTurnOff, kLogOff, kRestart, kStandBy, kSwitchUser, kHibernate, kCancel};
// For a set of several actions, the first one in this order is asked about.
inline constexpr DWORD kQuestionOrderFlags[] = {kLogOff, kStandBy, kHibernate, kRestart, kTurnOff, kSwitchUser};

inline constexpr ActionOrder kPanelOrder{kPanelOrderFlags};
inline constexpr ActionOrder kSkinFileOrder{kSkinFileOrderFlags};
inline constexpr ActionOrder kQuestionOrder{kQuestionOrderFlags};

// Buttons a skin can hold: one per skin key.
constexpr int kPanelButtonCount = kPanelOrder.size();

namespace action_table_checks {

constexpr bool FlagsAreSingleAndDistinct() {
  DWORD seen = 0;
  for (const ActionRow& row : kActionTable) {
    if (row.flag == 0 || (row.flag & (row.flag - 1)) != 0 || (seen & row.flag)) return false;
    seen |= row.flag;
  }
  return true;
}

// An order holds each row it is meant for once, and nothing else.
constexpr bool IsOrderOf(const ActionOrder& order, bool (*belongs)(const ActionRow&)) {
  int members = 0;
  for (const ActionRow& row : kActionTable) {
    if (!belongs(row)) continue;
    ++members;
    int places = 0;
    for (int place = 0; place < order.size(); ++place) places += order.at(place) == &row ? 1 : 0;
    if (places != 1) return false;
  }
  return members == order.size();
}
constexpr bool HasButton(const ActionRow& row) { return row.skinKey != nullptr; }
constexpr bool IsAction(const ActionRow& row) { return row.questionId != 0; }

// The sheet's columns are numbered 0..n-1, each once.
constexpr bool SheetColumnsAreDense() {
  for (int column = 0; column < kSheetColumnCount; ++column) {
    int holders = 0;
    for (const ActionRow& row : kActionTable) holders += row.sheetColumn == column ? 1 : 0;
    if (holders != 1) return false;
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

// Every action has all that an action needs.
constexpr bool RowsAreComplete() {
  for (const ActionRow& row : kActionTable) {
    const bool button = row.skinKey != nullptr;
    const bool action = row.questionId != 0;
    if (action && !(button && row.labelId && row.tipId && row.letter && row.letterId && row.checkBoxId &&
                    row.checkBoxTextId && row.sheetColumn >= 0 && row.failureId && row.call != kNoCall &&
                    row.nowId)) {
      return false;
    }
    // Only a button has a name; only an action has a cell with a label.
    if (row.labelId && !button) return false;
    if (!action && (row.letter || row.letterId || row.checkBoxTextId || row.sheetColumn >= 0 || row.failureId ||
                    row.needs != kNeedsNothing || row.call != kNoCall || row.nowId)) {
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
static_assert(IsOrderOf(kPanelOrder, HasButton) && IsOrderOf(kSkinFileOrder, HasButton),
              "the panel's and a skin file's orders hold every button once");
static_assert(IsOrderOf(kQuestionOrder, IsAction), "the question's order holds every action once");
static_assert(SheetColumnsAreDense(), "the sheet's columns are numbered 0..n-1");
static_assert(kSheetColumnCount == kActionCount, "every action has its picture in the sheet");
static_assert(LettersAreDistinct(), "one panel key per action");
static_assert(RowsAreComplete(), "buttons and actions have every fact they need");
// The saved stream and the skins know the first actions by these bits.
static_assert((kActionFlags & 0x9F) == 0x9F && !(kActionFlags & (kAskConfirmation | kCancel)),
              "the actions keep their bits");

}  // namespace action_table_checks


}  // namespace sombrel
