// The clock a delayed action is timed by, behind one table so that tests can
// run a countdown of hours in milliseconds and put a machine to sleep.
#pragma once
#include <windows.h>

namespace sombrel {

struct LaterClock {
  // The wall-clock time, in milliseconds since 1601-01-01 UTC (a FILETIME
  // divided by 10,000): what a deadline is.
  ULONGLONG (*wallTime)();
  // Milliseconds since the system started, sleep included (GetTickCount64):
  // how a countdown notices that it was not looked at for a while.
  ULONGLONG (*tick)();
  // Milliseconds between two looks of a countdown at the clock.
  UINT period;
};

// The table in use: the real clock unless a test installed another.
const LaterClock& CurrentLaterClock();
// Copies *clock into the table; nullptr puts the real clock back.
void SetLaterClock(const LaterClock* clock);

constexpr ULONGLONG kMillisecondsPerMinute = 60 * 1000;
constexpr ULONGLONG kMillisecondsPerDay = 24 * 60 * kMillisecondsPerMinute;

// A wall-clock time and a FILETIME, both ways.
ULONGLONG WallTimeOf(const FILETIME& time);
FILETIME FileTimeOf(ULONGLONG wallTime);

// The next moment after `now` (a wall-clock time) at which the local clock
// shows hour:minute:second: today, or tomorrow when today's has come
// already. 0 for a time of day that does not exist.
ULONGLONG NextTimeOfDay(ULONGLONG now, WORD hour, WORD minute, WORD second);

}  // namespace sombrel
