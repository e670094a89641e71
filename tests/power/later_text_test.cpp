// What a countdown shows and when it ends: the time left, its sentences with
// the action's label, the next time of day, and the clock it is timed by.
#include <gtest/gtest.h>

#include <string>

#include "power/countdown_text.h"
#include "power/later_clock.h"
#include "support/process.h"
#include "ui/plugin_module.h"
#include "ui/text.h"

using sombrel::CountdownName;
using sombrel::FillIn;
using sombrel::FormatTimeLeft;
using sombrel::NextTimeOfDay;

namespace {

// The 32 bytes hold the longest text of the cases, "100:00:00", with room to spare, so nothing is
// cut here by accident; the cut has its own check with a buffer of four.
std::string TimeLeft(ULONGLONG ms) {
  char text[32];
  FormatTimeLeft(ms, text, sizeof(text));
  return text;
}

// The size told to FillIn may be smaller than the buffer, so that a case can try a short field,
// but must not exceed 100, the buffer's real length. The buffer starts uninitialised: the result
// is readable only because FillIn terminates it, for a null pattern too.
std::string Filled(const char* pattern, const char* first, const char* second, size_t size = 100) {
  char text[100];
  FillIn(pattern, first, second, text, size);
  return text;
}

// The wall-clock time at which the local clock shows this moment.
ULONGLONG LocalMoment(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  // The third field is the day of the week, left 0, and the day of the month comes after it; the
  // last 0 is the milliseconds.
  SYSTEMTIME local{year, month, 0, day, hour, minute, second, 0};
  SYSTEMTIME universal{};
  FILETIME utc{};
  // A null zone means the time zone set on this machine. The cases compare differences between
  // moments, so they do not depend on which zone that is.
  EXPECT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
  EXPECT_TRUE(::SystemTimeToFileTime(&universal, &utc));
  return sombrel::WallTimeOf(utc);
}

}  // namespace

// A started second counts as a whole one: 899001 ms is 900 seconds, shown as 15:00. From 3600
// seconds on the hours come first and the minutes get two digits: 3750000 ms is 3750 seconds, or 1
// hour, 2 minutes and 30 seconds, shown as 1:02:30.
TEST(LaterTexts, TheTimeLeftCountsWholeSecondsRoundedUp) {
  const struct {
    ULONGLONG ms;
    const char* shown;
  } cases[] = {
      {0, "0:00"},           {1, "0:01"},          {1000, "0:01"},          {1001, "0:02"},
      {59000, "0:59"},       {60000, "1:00"},      {899000, "14:59"},       {899001, "15:00"},
      {3599000, "59:59"},    {3599001, "1:00:00"}, {3750000, "1:02:30"},    {36000000, "10:00:00"},
      // Hours beyond a day are not folded into days.
      {100 * 3600000ull, "100:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeLeft(c.ms), c.shown) << c.ms << " ms";
  // A field too small is cut, and terminated.
  char small[4] = "xxx";
  // 899000 ms reads "14:59", five characters; four bytes take the first three and the terminator.
  // The x's put there before would show if a byte were left unwritten.
  FormatTimeLeft(899000, small, sizeof(small));
  EXPECT_STREQ(small, "14:");
}

// Just %1, %2 and %% have a meaning; other sequences and a lone % at the end come out as they went
// in. A null label counts as an empty one, and a null pattern gives an empty text. The size
// includes the terminator: 12 leaves eleven characters, "Sombrel: Hi", and 1 leaves none.
TEST(LaterTexts, PatternsTakeTheLabelAndTheMinutesAndNothingElse) {
  const struct {
    const char* pattern;
    const char* first;
    const char* second;
    size_t size;
    const char* filled;
  } cases[] = {
      {"%1 in", "Turn Off", "", 100, "Turn Off in"},
      {"Sombrel: %1 in %2 minutes", "Restart", "14", 100, "Sombrel: Restart in 14 minutes"},
      {"%2 Minuten: %1", "Abmelden", "3", 100, "3 Minuten: Abmelden"},
      {"%1%1", "ab", "", 100, "abab"},
      // A translation's printf formats are text, never formats.
      {"%s %d %n %x%", "a", "b", 100, "%s %d %n %x%"},
      {"100%% %3", "a", "b", 100, "100% %3"},
      {"", "a", "b", 100, ""},
      {nullptr, "a", "b", 100, ""},
      {"%1 and %2", nullptr, nullptr, 100, " and "},
      // Cut to the field, terminated, in the middle of a label too.
      {"Sombrel: %1 in", "Hibernate", "", 12, "Sombrel: Hi"},
      {"abc", "", "", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern ? c.pattern : "(null)");
    EXPECT_EQ(Filled(c.pattern, c.first, c.second, c.size), c.filled);
  }
}

TEST(LaterTexts, TheNameSaysTheMinutesLeftInEveryLanguage) {
  HMODULE german = ::LoadLibraryExA(testing_support::BesideExe("sombrel_de.dll").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
  HMODULE french = ::LoadLibraryExA(testing_support::BesideExe("sombrel_fr.dll").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(german, nullptr);
  ASSERT_NE(french, nullptr);
  // The plug-in's own module supplies the English sentences; the two modules loaded above supply
  // the German and French ones.
  const HMODULE own = sombrel::PluginModule();
  // The accented labels are single bytes, as in the Western code page. The literals with "\xE9"
  // followed by a separate "e" are split on purpose: a hex escape takes in every hex digit after
  // it, so an e written directly behind would become part of the number.
  const struct {
    HMODULE module;
    const char* label;
    ULONGLONG ms;
    const char* name;
  } cases[] = {
      {own, "Turn Off", 14 * 60000, "Sombrel: Turn Off in 14 minutes"},
      // Rounded up, as the time shown: 14:59 left is "in 15 minutes".
      {own, "Turn Off", 899000, "Sombrel: Turn Off in 15 minutes"},
      {own, "Restart", 2 * 3600000, "Sombrel: Restart in 120 minutes"},
      {own, "Log off", 60000, "Sombrel: Log off in 1 minute"},
      {own, "Log off", 60001, "Sombrel: Log off in 2 minutes"},
      {own, "Hibernate", 59999, "Sombrel: Hibernate in less than a minute"},
      {own, "Hibernate", 0, "Sombrel: Hibernate in less than a minute"},
      {german, "Herunterfahren", 14 * 60000, "Sombrel: Herunterfahren in 14 Minuten"},
      {german, "Neu starten", 60000, "Sombrel: Neu starten in 1 Minute"},
      {german, "Ruhezustand", 1000, "Sombrel: Ruhezustand in weniger als einer Minute"},
      {french, "Arr\xEAter", 30 * 60000, "Sombrel\xA0: Arr\xEAter dans 30 minutes"},
      {french, "Red\xE9marrer", 60000, "Sombrel\xA0: Red\xE9marrer dans 1 minute"},
      {french, "Veille prolong\xE9" "e", 5, "Sombrel\xA0: Veille prolong\xE9" "e dans moins d'une minute"},
  };
  // Minutes are rounded up and the sentence follows from the result, with one exception: 60001 ms
  // gives 2 minutes and 60000 gives the singular, but 59999, which would round up to 1, already
  // has the "less than a minute" sentence.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char name[300];
    CountdownName(c.module, c.label, c.ms, name, sizeof(name));
    EXPECT_STREQ(name, c.name);
  }
  ::FreeLibrary(german);
  ::FreeLibrary(french);
}

// The time asked for must lie strictly after now, otherwise the next day's is meant. At 13:00:00,
// asking for 12:59:59 gives 24 hours less one second, 86399000 ms, and asking for 13:00:00 itself
// gives the full 24 hours.
TEST(LaterClock, TheNextTimeOfDayIsTodaysOrTomorrows) {
  const struct {
    const char* name;
    WORD nowHour, nowMinute;
    WORD hour, minute, second;
    LONGLONG after;  // milliseconds after now; 0: refused
  } cases[] = {
      {"later today", 13, 0, 14, 30, 0, 90 * 60000},
      {"a second on", 13, 0, 13, 0, 1, 1000},
      {"this very moment is tomorrow's", 13, 0, 13, 0, 0, 24 * 3600000ll},
      {"a second ago is tomorrow's", 13, 0, 12, 59, 59, 24 * 3600000ll - 1000},
      {"midnight", 13, 0, 0, 0, 0, 11 * 3600000ll},
      {"the day's last second", 13, 0, 23, 59, 59, 11 * 3600000ll - 1000},
      {"across midnight", 23, 30, 0, 15, 0, 45 * 60000},
      {"no such hour", 13, 0, 24, 0, 0, 0},
      {"no such minute", 13, 0, 12, 60, 0, 0},
      {"no such second", 13, 0, 12, 0, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A day in January: far from any change to or from summer time.
    const ULONGLONG now = LocalMoment(2027, 1, 12, c.nowHour, c.nowMinute, 0);
    const ULONGLONG at = NextTimeOfDay(now, c.hour, c.minute, c.second);
    // Zero can mark a refusal because no accepted time is zero milliseconds away: the present
    // moment counts as tomorrow's.
    if (c.after == 0) {
      EXPECT_EQ(at, 0u);
    } else {
      // The difference is taken unsigned; as a signed number, a result before now shows as a small
      // negative value in the failure message instead of a huge one.
      EXPECT_EQ(static_cast<LONGLONG>(at - now), c.after);
    }
  }
}

TEST(LaterClock, TheRealClockIsTheSystemsAndATestsClockReplacesIt) {
  const sombrel::LaterClock& real = sombrel::CurrentLaterClock();
  FILETIME system{};
  ::GetSystemTimeAsFileTime(&system);
  // Taken before the clock under test is read, so that reading cannot be the earlier one unless
  // the system time is set back in between. The five seconds allowed below leave room for a slow
  // machine.
  const ULONGLONG before = sombrel::WallTimeOf(system);
  const ULONGLONG wall = real.wallTime();
  EXPECT_GE(wall, before);
  EXPECT_LT(wall - before, 5000u);
  // Here the order is the other way round: the clock's tick is read first, so the system's count,
  // read after it, is at least as high.
  const ULONGLONG tick = real.tick();
  EXPECT_LE(tick, ::GetTickCount64());
  EXPECT_GT(real.period, 0u);
  EXPECT_LE(real.period, 1000u) << "the seconds shown change each second";

  // Static, so that the pointer given to SetLaterClock stays valid after this test's body. The
  // three values differ, so a mix-up between the members would show.
  static const sombrel::LaterClock kStill = {[]() -> ULONGLONG { return 42; }, []() -> ULONGLONG { return 7; }, 3};
  sombrel::SetLaterClock(&kStill);
  EXPECT_EQ(sombrel::CurrentLaterClock().wallTime(), 42u);
  EXPECT_EQ(sombrel::CurrentLaterClock().tick(), 7u);
  EXPECT_EQ(sombrel::CurrentLaterClock().period, 3u);
  // Null brings the real clock back. Without this, later tests in the same process would run on
  // the still clock; the checks above are EXPECTs, which do not leave the test, so a failed one
  // does not skip it.
  sombrel::SetLaterClock(nullptr);
  // The still clock's 42 is far below the time read earlier, so this holds only if the real clock
  // is back.
  EXPECT_GE(sombrel::CurrentLaterClock().wallTime(), wall);
  // A wall-clock time survives the trip through a FILETIME.
  EXPECT_EQ(sombrel::WallTimeOf(sombrel::FileTimeOf(wall)), wall);
}
