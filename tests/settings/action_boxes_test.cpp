// The settings dialog's action boxes, made from the action table inside a
// template's group box: on small templates of their own, so that a group
// too short for them and a template that still holds a box show what the
// dialog does then.
#include <windows.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "action_boxes.h"
#include "power/shutdown_action.h"
#include "support/dialog_driver.h"
#include "ui/plugin_module.h"

using testing_support::WindowText;

namespace {

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kGroupBoxId = 0xFFFF;  // -1, as the settings template has it
constexpr WORD kBelowId = 77;

struct Item {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  const wchar_t* text;
};

// A DIALOG template of buttons, in memory as the resource compiler writes it.
std::vector<WORD> Template(short cx, short cy, const std::vector<Item>& items) {
  std::vector<WORD> t;
  auto dword = [&](DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
  };
  auto text = [&](const wchar_t* s) {
    for (; *s; ++s) t.push_back(static_cast<WORD>(*s));
    t.push_back(0);
  };
  dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
  dword(0);
  t.push_back(static_cast<WORD>(items.size()));
  for (short v : {short{0}, short{0}, cx, cy}) t.push_back(static_cast<WORD>(v));
  t.push_back(0);  // no menu
  t.push_back(0);  // the dialog class
  text(L"Boxes");
  t.push_back(8);
  text(L"MS Shell Dlg");
  for (const Item& item : items) {
    if (t.size() % 2) t.push_back(0);  // items start on a DWORD
    dword(WS_CHILD | WS_VISIBLE | item.style);
    dword(0);
    for (short v : {item.x, item.y, item.cx, item.cy}) t.push_back(static_cast<WORD>(v));
    t.push_back(item.id);
    t.push_back(0xFFFF);
    t.push_back(kButtonClass);
    text(item.text);
    t.push_back(0);  // no creation data
  }
  return t;
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

RECT ChildRect(HWND dialog, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<const sombrel::ActionRow*> RowsWithBoxes() {
  std::vector<const sombrel::ActionRow*> rows;
  for (const sombrel::ActionRow& row : sombrel::kActionTable) {
    if (row.checkBoxTextId) rows.push_back(&row);
  }
  return rows;
}

struct BoxCase {
  const char* name;
  short groupHeight;  // dialog units
  bool holdsTurnOff;  // the template already has the Turn off box
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class ActionBoxes : public ::testing::TestWithParam<BoxCase> {};

}  // namespace

TEST_P(ActionBoxes, StandInTheGroupInTheTablesOrderAndWhatIsUnderMakesRoom) {
  const BoxCase& c = GetParam();
  // The template, and the same with the room the boxes need: the group as
  // much taller as they need, and what is under it lower by as much.
  const RECT groupUnits = {7, 7, 137, 7 + c.groupHeight};
  const short taller = static_cast<short>(
      sombrel::ActionBoxPlaces::Overflow(groupUnits, static_cast<int>(RowsWithBoxes().size())));
  auto items = [&](short more) {
    std::vector<Item> list = {{BS_GROUPBOX, 7, 7, 130, static_cast<short>(c.groupHeight + more), kGroupBoxId, L"Show"}};
    if (c.holdsTurnOff) list.push_back({BS_AUTOCHECKBOX | WS_TABSTOP, 15, 30, 116, 9, IDC_TURN_OFF, L"Old box"});
    list.push_back({BS_PUSHBUTTON | WS_TABSTOP, 7, static_cast<short>(7 + c.groupHeight + 4 + more), 50, 14, kBelowId,
                    L"Below"});
    return Template(150, static_cast<short>(7 + c.groupHeight + 25 + more), list);
  };
  const std::vector<WORD> bytes = items(0);
  const std::vector<WORD> roomy = items(taller);
  HWND dialog = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, QuietProc, 0);
  HWND wanted = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(roomy.data()), nullptr, QuietProc, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(wanted, nullptr);
  HWND group = ::GetWindow(dialog, GW_CHILD);
  HWND below = ::GetDlgItem(dialog, kBelowId);

  sombrel::CreateActionBoxes(dialog, sombrel::PluginModule());

  // Tab goes from the group through one box per action, in the table's
  // order, to what followed the group.
  const std::vector<const sombrel::ActionRow*> rows = RowsWithBoxes();
  ASSERT_EQ(rows.size(), static_cast<size_t>(sombrel::kActionCount));
  HWND at = ::GetWindow(group, GW_HWNDNEXT);
  std::vector<RECT> places;
  for (const sombrel::ActionRow* row : rows) {
    SCOPED_TRACE(row->checkBoxId);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(at), row->checkBoxId);
    EXPECT_EQ(::GetDlgItem(dialog, row->checkBoxId), at) << "one box per action";
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(at, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    EXPECT_TRUE((style & WS_TABSTOP) && (style & WS_VISIBLE));
    if (c.holdsTurnOff && row->flag == sombrel::kTurnOff) {
      EXPECT_EQ(WindowText(at), "Old box") << "the template's own box is kept";
    } else {
      char text[128] = "";
      ASSERT_GT(::LoadStringA(sombrel::PluginModule(), row->checkBoxTextId, text, sizeof(text)), 0);
      EXPECT_EQ(WindowText(at), text);
      EXPECT_EQ(::SendMessageA(at, WM_GETFONT, 0, 0), ::SendMessageA(dialog, WM_GETFONT, 0, 0));
      places.push_back(ChildRect(dialog, at));
    }
    at = ::GetWindow(at, GW_HWNDNEXT);
  }
  EXPECT_EQ(at, below);

  // Inside the group, one under the other, none on another; the group,
  // what is under it and the dialog are where a template with the room
  // would have put them.
  const RECT groupAfter = ChildRect(dialog, group);
  for (size_t i = 0; i < places.size(); ++i) {
    const RECT& r = places[i];
    EXPECT_TRUE(r.left > groupAfter.left && r.right < groupAfter.right && r.top > groupAfter.top &&
                r.bottom < groupAfter.bottom)
        << "box " << i << " leaves its group";
    if (i > 0) {
      EXPECT_GE(r.top, places[i - 1].bottom);
    }
  }
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_TRUE(same(groupAfter, ChildRect(wanted, ::GetWindow(wanted, GW_CHILD))));
  EXPECT_TRUE(same(ChildRect(dialog, below), ChildRect(wanted, ::GetDlgItem(wanted, kBelowId))));
  RECT client{}, wantedClient{};
  ::GetClientRect(dialog, &client);
  ::GetClientRect(wanted, &wantedClient);
  EXPECT_TRUE(same(client, wantedClient));
  if (c.groupHeight >= 100) {
    EXPECT_EQ(taller, 0) << "boxes that fit leave the dialog as it was";
  } else {
    EXPECT_GT(taller, 0);
  }
  ::DestroyWindow(wanted);
  ::DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Templates, ActionBoxes,
                         ::testing::Values(BoxCase{"room_for_every_box", 120, false},
                                           BoxCase{"a_group_too_short", 30, false},
                                           BoxCase{"a_template_that_holds_a_box", 120, true}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(ActionBoxesWithoutAGroup, AreNotMade) {
  const std::vector<WORD> bytes = Template(100, 40, {{BS_PUSHBUTTON, 7, 7, 50, 14, kBelowId, L"Only"}});
  HWND dialog = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, QuietProc, 0);
  ASSERT_NE(dialog, nullptr);
  sombrel::CreateActionBoxes(dialog, sombrel::PluginModule());
  EXPECT_EQ(::GetWindow(::GetWindow(dialog, GW_CHILD), GW_HWNDNEXT), nullptr);
  ::DestroyWindow(dialog);
}
