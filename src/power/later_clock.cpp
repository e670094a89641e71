#include "power/later_clock.h"

namespace sombrel {
namespace {

ULONGLONG RealWallTime() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return WallTimeOf(now);
}

ULONGLONG RealTick() { return ::GetTickCount64(); }

// A quarter of a second: the seconds shown change at most that late, and an
// idle countdown costs four wakes a second.
constexpr UINT kRealPeriod = 250;

LaterClock& Table() {
  static LaterClock clock = {&RealWallTime, &RealTick, kRealPeriod};
  return clock;
}

// The local calendar time of a wall-clock time, and back; false where the
// system cannot say (out of range).
bool ToLocal(ULONGLONG wallTime, SYSTEMTIME* local) {
  const FILETIME utc = FileTimeOf(wallTime);
  SYSTEMTIME universal{};
  return ::FileTimeToSystemTime(&utc, &universal) && ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, local);
}

bool FromLocal(const SYSTEMTIME& local, ULONGLONG* wallTime) {
  SYSTEMTIME universal{};
  FILETIME utc{};
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) || !::SystemTimeToFileTime(&universal, &utc))
    return false;
  *wallTime = WallTimeOf(utc);
  return true;
}

}  // namespace

const LaterClock& CurrentLaterClock() { return Table(); }

void SetLaterClock(const LaterClock* clock) {
  Table() = clock ? *clock : LaterClock{&RealWallTime, &RealTick, kRealPeriod};
}

ULONGLONG WallTimeOf(const FILETIME& time) {
  ULARGE_INTEGER value{};
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return value.QuadPart / 10000;
}

FILETIME FileTimeOf(ULONGLONG wallTime) {
  ULARGE_INTEGER value{};
  value.QuadPart = wallTime * 10000;
  return FILETIME{value.LowPart, value.HighPart};
}

ULONGLONG NextTimeOfDay(ULONGLONG now, WORD hour, WORD minute, WORD second) {
  if (hour > 23 || minute > 59 || second > 59) return 0;
  SYSTEMTIME day{};
  if (!ToLocal(now, &day)) return 0;
  day.wHour = hour;
  day.wMinute = minute;
  day.wSecond = second;
  day.wMilliseconds = 0;
  ULONGLONG at = 0;
  if (!FromLocal(day, &at)) return 0;
  if (at > now) return at;
  // Tomorrow by the calendar, not 24 hours on: across a change to or from
  // summer time the two differ by an hour.
  FILETIME asIfUniversal{};
  if (!::SystemTimeToFileTime(&day, &asIfUniversal)) return 0;
  const FILETIME next = FileTimeOf(WallTimeOf(asIfUniversal) + kMillisecondsPerDay);
  SYSTEMTIME tomorrow{};
  if (!::FileTimeToSystemTime(&next, &tomorrow) || !FromLocal(tomorrow, &at)) return 0;
  return at > now ? at : 0;
}

}  // namespace sombrel
