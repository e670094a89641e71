#include "action_boxes.h"

#include "power/shutdown_action.h"
#include "ui/control_rect.h"
#include "ui/plugin_module.h"
#include "ui/resource_string.h"

namespace sombrel {
namespace {

// The dialog's base units, as the dialog manager scales a template with them.
SIZE BaseUnits(HWND dialog) {
  RECT units = {0, 0, 4, 8};
  ::MapDialogRect(dialog, &units);
  return {units.right > 0 ? units.right : 1, units.bottom > 0 ? units.bottom : 1};
}

int ToPixels(int units, int base, int per) { return ::MulDiv(units, base, per); }

// The dialog units that the dialog manager turned into pixels: a place
// from the template maps back exactly, so the boxes land where a template
// would have put them.
int ToUnits(int pixels, int base, int per) {
  int units = ::MulDiv(pixels, per, base);
  while (units > 0 && ToPixels(units, base, per) > pixels) --units;
  while (ToPixels(units + 1, base, per) <= pixels) ++units;
  return units;
}

HWND FindGroupBox(HWND dialog) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char cls[16] = "";
    ::GetClassNameA(child, cls, sizeof(cls));
    if (lstrcmpiA(cls, "Button") == 0 &&
        (::GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK) == static_cast<LONG_PTR>(BS_GROUPBOX)) {
      return child;
    }
  }
  return nullptr;
}

// The group and everything under it make room for boxes that do not fit,
// each moved in dialog units, as a template with the room would place it.
void MakeRoom(HWND dialog, HWND group, const RECT& groupRect, int taller, SIZE base) {
  auto down = [&](int pixels) { return ToPixels(ToUnits(pixels, base.cy, 8) + taller, base.cy, 8); };
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect = ChildRect(dialog, child);
    if (child == group) {
      rect.bottom = rect.top + down(rect.bottom - rect.top);
    } else if (rect.top >= groupRect.bottom) {
      ::OffsetRect(&rect, 0, down(rect.top) - rect.top);
    } else {
      continue;
    }
    ::SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT client{};
  RECT frame{};
  ::GetClientRect(dialog, &client);
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + down(client.bottom) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void CreateActionBoxes(HWND dialog, HMODULE strings) {
  HWND group = dialog ? FindGroupBox(dialog) : nullptr;
  if (!group) return;
  const SIZE base = BaseUnits(dialog);
  const RECT groupRect = ChildRect(dialog, group);
  // As the template gave it: a place and a size.
  const int left = ToUnits(groupRect.left, base.cx, 4);
  const int top = ToUnits(groupRect.top, base.cy, 8);
  const RECT groupUnits = {left, top, left + ToUnits(groupRect.right - groupRect.left, base.cx, 4),
                           top + ToUnits(groupRect.bottom - groupRect.top, base.cy, 8)};
  int count = 0;
  for (const ActionRow& row : kActionTable) count += row.checkBoxTextId ? 1 : 0;
  const int taller = ActionBoxPlaces::Overflow(groupUnits, count);
  if (taller > 0) MakeRoom(dialog, group, groupRect, taller, base);

  HFONT font = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  HWND after = group;
  int index = 0;
  for (const ActionRow& row : kActionTable) {
    if (!row.checkBoxTextId) continue;
    const ActionBoxPlaces::Place place = ActionBoxPlaces::Box(groupUnits, index++);
    if (HWND existing = ::GetDlgItem(dialog, row.checkBoxId)) {
      after = existing;
      continue;
    }
    CResourceString text;
    const char* caption = strings ? text.LoadText(strings, row.checkBoxTextId) : "";
    if (!caption[0]) caption = text.LoadText(PluginModule(), row.checkBoxTextId);
    HWND box = ::CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                 ToPixels(place.x, base.cx, 4), ToPixels(place.y, base.cy, 8),
                                 ToPixels(place.cx, base.cx, 4), ToPixels(place.cy, base.cy, 8), dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.checkBoxId)), instance, nullptr);
    if (!box) continue;
    ::SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The Z order is the Tab order: right after the group box and the boxes
    // before it.
    ::SetWindowPos(box, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = box;
  }
}

}  // namespace sombrel
