// What a right click on a panel button offers: the action now, after one of
// a few delays, or at a time of day.
#pragma once
#include <windows.h>

#include "res/resource.h"

namespace sombrel {

struct LaterItem {
  UINT command;
  UINT textId;
  ULONGLONG minutes;  // for a delay; 0 for Now and At a time...
};

// In the menu's order.
inline constexpr LaterItem kLaterItems[] = {
    {IDM_LATER_NOW, IDS_LATER_NOW, 0},
    {IDM_LATER_5_MINUTES, IDS_LATER_5_MINUTES, 5},
    {IDM_LATER_15_MINUTES, IDS_LATER_15_MINUTES, 15},
    {IDM_LATER_30_MINUTES, IDS_LATER_30_MINUTES, 30},
    {IDM_LATER_1_HOUR, IDS_LATER_1_HOUR, 60},
    {IDM_LATER_2_HOURS, IDS_LATER_2_HOURS, 120},
    {IDM_LATER_AT_TIME, IDS_LATER_AT_TIME, 0},
};

// The system's popup menu at `at` (screen coordinates), owned by owner, its
// texts from strings; the command chosen, or 0 when it was dismissed.
// Opened by the keyboard, it starts with its first item selected.
UINT RunLaterMenu(HWND owner, HMODULE strings, POINT at, bool fromKeyboard);

// The minutes a delay command stands for; 0 for any other command.
ULONGLONG MinutesOf(UINT command);

// The time of day for "At a time...", asked in a small dialog from module
// (the plug-in's own where module lacks it) with the action's label as its
// caption. True with *deadline, a wall-clock time after the moment of OK (a
// time already past today is tomorrow's); false when cancelled.
bool AskTimeOfDay(HWND owner, HMODULE module, DWORD action, ULONGLONG* deadline);

}  // namespace sombrel
