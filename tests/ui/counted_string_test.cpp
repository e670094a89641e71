// The counted string: sharing, copy-on-write, clamping, loading, comparing.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "counted_string_ids.h"
#include "res/resource.h"
#include "ui/counted_string.h"

using sombrel::CCountedString;
using sombrel::StringHeader;

namespace {

// The header is found by stepping one StringHeader back from the characters, so these tests depend
// on it lying directly in front of the text that c_str() returns. The reference points into the
// string's current buffer and must not be kept across a change that releases it.
const StringHeader& HeaderOf(const CCountedString& s) {
  return *(reinterpret_cast<const StringHeader*>(s.c_str()) - 1);
}

// Tests compare addresses with this one, because equal text alone would not show whether a string
// still holds an empty buffer of its own.
const char* SharedEmpty() {
  static const CCountedString empty;
  return empty.c_str();
}

// Built from pointer and length, so that embedded zeros and a wrong length show up in a comparison
// instead of being cut off at the first zero.
std::string Str(const CCountedString& s) { return std::string(s.c_str(), s.length()); }

// The letters run from a to z and start over, so Pattern(28) ends in "zab". The long string-table
// entries are expected to hold the same sequence.
std::string Pattern(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(CountedString, EveryEmptyValueIsTheOneSharedEmptyString) {
  CCountedString fromDefault;
  CCountedString fromNull(static_cast<const char*>(nullptr));
  CCountedString fromEmptyText("");
  // The count decides here, not the text: zero characters of "abc" are an empty string.
  CCountedString fromZeroLength("abc", 0);
  CCountedString allocated("abc");
  ASSERT_TRUE(allocated.Allocate(0));
  CCountedString copy(fromDefault);
  CCountedString assigned("abc");
  // The second holder is what makes the buffer shared. Without it the buffer would be private and
  // would be kept at length 0, as PrivateBufferIsReusedForShorterText expects.
  CCountedString holder(assigned);
  assigned = fromDefault;  // a shared buffer is let go, not kept at length 0
  for (const CCountedString* s :
       {&fromDefault, &fromNull, &fromEmptyText, &fromZeroLength, &allocated, &copy, &assigned}) {
    EXPECT_EQ(s->c_str(), SharedEmpty());
    EXPECT_TRUE(s->empty());
    EXPECT_STREQ(s->c_str(), "");
  }
  const StringHeader& h = HeaderOf(fromDefault);
  // Several strings point here at this moment, yet the count is still -1: the shared empty string
  // is not reference counted.
  EXPECT_EQ(h.refs, -1);
  EXPECT_EQ(h.length, 0);
  EXPECT_EQ(h.capacity, 0);
}

TEST(CountedString, TextGetsAnExactPrivateBuffer) {
  CCountedString s("hello");
  EXPECT_EQ(Str(s), "hello");
  EXPECT_EQ(HeaderOf(s).refs, 1);
  EXPECT_EQ(HeaderOf(s).length, 5);
  // Capacity leaves out the terminator: "hello" has capacity 5, and its zero sits at index 5.
  EXPECT_EQ(HeaderOf(s).capacity, 5);
  EXPECT_EQ(s.c_str()[5], '\0');

  CCountedString counted("a\0b", 3);  // counted text may hold zeros
  EXPECT_EQ(counted.length(), 3);
  EXPECT_EQ(counted[2], 'b');
}

TEST(CountedString, CopiesShareUntilOneIsWritten) {
  CCountedString a("shared");
  {
    CCountedString b(a);
    CCountedString c;
    c = b;
    EXPECT_EQ(b.c_str(), a.c_str());
    EXPECT_EQ(c.c_str(), a.c_str());
    EXPECT_EQ(HeaderOf(a).refs, 3);

    // Three strings hold the buffer, so the append has to give b one of its own first. The count
    // drops from 3 to 2, and a and c keep the old text.
    ASSERT_TRUE(b.AppendChar('!'));
    EXPECT_EQ(Str(b), "shared!");
    EXPECT_EQ(Str(a), "shared");
    EXPECT_EQ(Str(c), "shared");
    EXPECT_EQ(HeaderOf(a).refs, 2);

    // Replacing the whole text also detaches: c leaves, and a is the only holder left.
    ASSERT_TRUE(c.AssignText("other"));
    EXPECT_EQ(Str(a), "shared");
    EXPECT_EQ(HeaderOf(a).refs, 1);
  }
  CCountedString d(a);
  // Detaches without changing the text. The copy is exact, with capacity 6 for "shared", and a is
  // the sole holder again.
  ASSERT_TRUE(d.MakeWritable());
  EXPECT_NE(d.c_str(), a.c_str());
  EXPECT_EQ(Str(d), "shared");
  EXPECT_EQ(HeaderOf(d).capacity, 6);
  EXPECT_EQ(HeaderOf(a).refs, 1);
}

TEST(CountedString, AssignmentReleasesTheOldBufferAndSharesTheNew) {
  CCountedString a("first");
  // Keeps the first buffer alive after a lets go of it, so that its count can still be read: 2
  // before the assignment, 1 after.
  CCountedString keep(a);
  CCountedString b("second");
  a = b;
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_EQ(HeaderOf(b).refs, 2);
  EXPECT_EQ(HeaderOf(keep).refs, 1);
  EXPECT_EQ(Str(keep), "first");

  a = a;  // self-assignment changes nothing
  EXPECT_EQ(HeaderOf(b).refs, 2);

  // A move hands over a's reference instead of adding one, so the count stays at 2, and a is left
  // as the shared empty string.
  CCountedString moved(std::move(a));
  EXPECT_EQ(a.c_str(), SharedEmpty());
  EXPECT_EQ(moved.c_str(), b.c_str());
  EXPECT_EQ(HeaderOf(b).refs, 2);
}

TEST(CountedString, PrivateBufferIsReusedForShorterText) {
  CCountedString s("a longer text");
  const char* buffer = s.c_str();

  ASSERT_TRUE(s.AssignText("short"));
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_EQ(Str(s), "short");
  // The 13 characters of room from "a longer text" remain, although only 5 are in use.
  EXPECT_EQ(s.capacity(), 13);

  const CCountedString empty;
  s = empty;  // the empty source is copied into the buffer
  EXPECT_EQ(s.c_str(), buffer);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.capacity(), 13);

  ASSERT_TRUE(s.AssignText("a text longer than before"));
  // The new text does not fit into 13, so a new buffer is made, again with exactly the room
  // needed: 25.
  EXPECT_EQ(s.capacity(), 25);
  EXPECT_EQ(Str(s), "a text longer than before");
}

TEST(CountedString, AssignTextFromItsOwnCharacters) {
  CCountedString s("0123456789");
  // Source and destination overlap in the same private buffer: characters 3 to 6 move to positions
  // 0 to 3, so position 3 is both read and written.
  ASSERT_TRUE(s.AssignText(s.c_str() + 3, 4));
  EXPECT_EQ(Str(s), "3456");

  CCountedString shared("0123456789");
  CCountedString other(shared);
  // Here the buffer is shared, so the text goes to a new one. The source pointer refers to the old
  // buffer, which has to stay readable until the copy is done and unchanged for the other holder.
  ASSERT_TRUE(shared.AssignText(shared.c_str() + 5, 5));
  EXPECT_EQ(Str(shared), "56789");
  EXPECT_EQ(Str(other), "0123456789");
}

TEST(CountedString, AllocateFailsCleanly) {
  CCountedString s("kept");
  const char* buffer = s.c_str();
  // Lengths above kMaxLength and below zero are refused before anything is released, so the string
  // keeps both its buffer and its text.
  for (int n : {INT_MAX, CCountedString::kMaxLength + 1, -1, INT_MIN}) {
    EXPECT_FALSE(s.Allocate(n)) << n;
    EXPECT_EQ(s.c_str(), buffer) << n;
    EXPECT_EQ(Str(s), "kept") << n;
  }
  // GetBuffer reports the same refusal with a null pointer, which callers have to check before
  // writing.
  EXPECT_EQ(s.GetBuffer(INT_MAX), nullptr);
  EXPECT_EQ(Str(s), "kept");

  // "kept" also has four characters, so old text left behind would show. A successful Allocate
  // sets the length at once and gives zeros, terminator included.
  ASSERT_TRUE(s.Allocate(4));
  EXPECT_EQ(s.length(), 4);
  EXPECT_EQ(s.capacity(), 4);
  EXPECT_EQ(std::string(s.c_str(), 5), std::string(5, '\0'));
}

TEST(CountedString, MakeEmpty) {
  CCountedString owned("text");
  owned.MakeEmpty();
  EXPECT_EQ(owned.c_str(), SharedEmpty());

  CCountedString locked("text");
  // A locked buffer may be in use through the returned pointer, so MakeEmpty has to empty it in
  // place: same address, same capacity of 4.
  char* storage = locked.LockBuffer();
  ASSERT_NE(storage, nullptr);
  locked.MakeEmpty();
  EXPECT_EQ(locked.c_str(), storage);
  EXPECT_TRUE(locked.empty());
  EXPECT_EQ(locked.capacity(), 4);

  CCountedString empty;
  empty.MakeEmpty();
  EXPECT_EQ(empty.c_str(), SharedEmpty());
}

TEST(CountedString, AppendChar) {
  CCountedString s;
  // The first append starts from the shared empty string, which must be replaced by a private
  // buffer and not written to.
  for (char c : std::string("abc")) ASSERT_TRUE(s.AppendChar(c));
  EXPECT_EQ(Str(s), "abc");
  EXPECT_EQ(s.capacity(), 3);  // each append to a full buffer grows it by one

  ASSERT_TRUE(s.AssignText("x"));
  const char* buffer = s.c_str();
  ASSERT_TRUE(s.AppendChar('y'));
  ASSERT_TRUE(s.AppendChar('z'));
  EXPECT_EQ(s.c_str(), buffer);  // room was left by the longer text
  EXPECT_EQ(Str(s), "xyz");
}

struct SliceCase {
  const char* text;
  // Either "sub" or "head"; the test takes anything else as a tail.
  const char* op;
  int a;
  // Read for "sub" only; head and tail cases put 0 here.
  int b;
  const char* expected;
};

// GoogleTest finds this overload by the argument's type and uses it to name a failing case,
// instead of dumping the struct's bytes.
void PrintTo(const SliceCase& c, std::ostream* os) {
  *os << c.op << "(\"" << c.text << "\", " << c.a << ", " << c.b << ")";
}

class CountedStringSlice : public ::testing::TestWithParam<SliceCase> {};

TEST_P(CountedStringSlice, Clamps) {
  const SliceCase& c = GetParam();
  CCountedString s(c.text);
  std::string op = c.op;
  CCountedString r = op == "sub" ? s.Substring(c.a, c.b) : op == "head" ? s.Head(c.a) : s.Tail(c.a);
  EXPECT_EQ(Str(r), c.expected);
  if (r.empty()) {
    EXPECT_EQ(r.c_str(), SharedEmpty());
  }
  EXPECT_EQ(Str(s), c.text);
}

// A negative start becomes 0 with the count untouched: Substring(-3, 2) of "abcd" is "ab". With
// start 3 and count INT_MAX, start plus count would overflow an int, yet the result must be the
// one character left, "d".
INSTANTIATE_TEST_SUITE_P(
    Cases, CountedStringSlice,
    ::testing::Values(SliceCase{"abc", "sub", 5, 10, ""}, SliceCase{"abcd", "sub", 1, 10, "bcd"},
                      SliceCase{"abcd", "sub", 1, 2, "bc"}, SliceCase{"abcd", "sub", -3, 2, "ab"},
                      SliceCase{"abcd", "sub", 2, -1, ""}, SliceCase{"abcd", "sub", 4, 1, ""},
                      SliceCase{"abcd", "sub", 3, INT_MAX, "d"}, SliceCase{"abc", "head", -1, 0, ""},
                      SliceCase{"abc", "head", 2, 0, "ab"}, SliceCase{"abc", "head", 10, 0, "abc"},
                      SliceCase{"abc", "tail", -1, 0, ""}, SliceCase{"abc", "tail", 2, 0, "bc"},
                      SliceCase{"abc", "tail", 10, 0, "abc"}, SliceCase{"", "sub", 0, 1, ""}));

TEST(CountedString, WholeSliceSharesTheBuffer) {
  CCountedString s("abc");
  // Asking for 10 of 3 characters clamps to the whole string, which is shared instead of copied.
  EXPECT_EQ(s.Tail(10).c_str(), s.c_str());
  EXPECT_EQ(s.Substring(0, 3).c_str(), s.c_str());
}

struct TrimCase {
  const char* text;
  const char* expected;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CountedStringTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(CountedStringTrim, DropsLeadingWhiteSpaceOnly) {
  CCountedString s(GetParam().text);
  // Shares the buffer, so that a trim which moved characters without detaching first would damage
  // this string too.
  CCountedString other(s);
  ASSERT_TRUE(s.TrimLeadingSpace());
  EXPECT_EQ(Str(s), GetParam().expected);
  EXPECT_EQ(s.c_str()[s.length()], '\0');
  EXPECT_EQ(Str(other), GetParam().text);
}

// All six white space characters are dropped from the front, while trailing blanks stay and
// punctuation ends the trim.
INSTANTIATE_TEST_SUITE_P(Cases, CountedStringTrim,
                         ::testing::Values(TrimCase{"   ", ""}, TrimCase{"", ""},
                                           TrimCase{" \t\r\n\v\fx y ", "x y "},
                                           TrimCase{"word  ", "word  "},
                                           TrimCase{"  .,x", ".,x"}));

TEST(CountedString, LockedBufferIsNeverShared) {
  CCountedString locked("locked");
  ASSERT_NE(locked.LockBuffer(), nullptr);
  // A negative count marks the buffer as not shareable, so the copy below has to get a buffer of
  // its own with count 1.
  EXPECT_LT(HeaderOf(locked).refs, 0);

  CCountedString copy(locked);
  EXPECT_NE(copy.c_str(), locked.c_str());
  EXPECT_EQ(Str(copy), "locked");
  EXPECT_EQ(HeaderOf(copy).refs, 1);

  const char* storage = locked.c_str();
  // Six characters, as many as "locked" has, so the text fits into the locked storage without a
  // new buffer.
  CCountedString source("sixchr");
  locked = source;  // characters copied into the locked storage
  EXPECT_EQ(locked.c_str(), storage);
  EXPECT_EQ(Str(locked), "sixchr");
  EXPECT_EQ(HeaderOf(source).refs, 1);

  // Once unlocked, the buffer takes part in sharing again.
  locked.UnlockBuffer();
  CCountedString shares(locked);
  EXPECT_EQ(shares.c_str(), locked.c_str());
}

TEST(CountedString, DirectBufferWriting) {
  CCountedString s("abc");
  CCountedString other(s);
  // The buffer is about to be written directly, so it must be detached from the other holder, have
  // room for 10 characters and still carry the old text.
  char* buffer = s.GetBuffer(10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(buffer), "abc");
  // Five bytes: four letters and the zero from which ReleaseBuffer, called without a length, can
  // tell the new length.
  std::memcpy(buffer, "wxyz", 5);
  s.ReleaseBuffer();
  EXPECT_EQ(Str(s), "wxyz");
  EXPECT_EQ(Str(other), "abc");

  s.ReleaseBuffer(1000);  // clamped to the capacity
  EXPECT_EQ(s.length(), s.capacity());
  EXPECT_EQ(s.c_str()[s.length()], '\0');
}

TEST(CountedString, CharacterAccessStaysInside) {
  CCountedString s("ab");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[1], 'b');
  // The index equal to the length gives the terminator, and indices outside the string give a zero
  // too instead of reading foreign memory.
  EXPECT_EQ(s[2], '\0');
  EXPECT_EQ(s[-1], '\0');
  EXPECT_EQ(s[INT_MAX], '\0');
}

struct CompareCase {
  const char* a;
  const char* b;
  int exact;   // sign of Compare
  int nocase;  // sign of CompareNoCase
};

// Comparisons are checked by sign only, so no test depends on the size of the value returned.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

void PrintTo(const CompareCase& c, std::ostream* os) {
  *os << '"' << c.a << "\" vs \"" << c.b << '"';
}

class CountedStringCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CountedStringCompare, BothWays) {
  const CompareCase& c = GetParam();
  CCountedString a(c.a);
  CCountedString b(c.b);
  EXPECT_EQ(Sign(a.Compare(c.b)), c.exact);
  EXPECT_EQ(Sign(a.Compare(b)), c.exact);
  EXPECT_EQ(Sign(b.Compare(a)), -c.exact);
  EXPECT_EQ(Sign(a.CompareNoCase(c.b)), c.nocase);
  EXPECT_EQ(Sign(a.CompareNoCase(b)), c.nocase);
}

// Order is by collation, not by byte value: "Icon" comes before "ICON", although 'c' is the larger
// byte. Texts that differ only in case or in weightless characters are still unequal for Compare.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountedStringCompare,
    ::testing::Values(CompareCase{"abc", "abc", 0, 0}, CompareCase{"abc", "abd", -1, -1},
                      CompareCase{"abc", "ab", 1, 1}, CompareCase{"", "", 0, 0},
                      CompareCase{"", "a", -1, -1}, CompareCase{"Icon", "ICON", -1, 0},
                      // the code page's letters, not only ASCII: A and a with diaeresis
                      CompareCase{"\xC4", "\xE4", 1, 0},
                      // a soft hyphen weighs nothing in collation, but is different text
                      CompareCase{"co\xADop", "coop", 1, 0}));

TEST(CountedString, NullTextComparesAsEmpty) {
  CCountedString empty;
  EXPECT_EQ(empty.Compare(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(empty.CompareNoCase(static_cast<const char*>(nullptr)), 0);
}

struct LoadCase {
  UINT id;
  std::string expected;
  // The expected return value. An entry that exists but is empty counts as not loaded.
  bool loaded;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << "id " << c.id; }

class CountedStringLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CountedStringLoad, FromTheExecutablesStringTable) {
  const LoadCase& c = GetParam();
  CCountedString s(Pattern(1200).c_str());  // earlier, longer text must not linger
  CCountedString other(s);
  EXPECT_EQ(s.LoadFromStringTable(c.id), c.loaded);
  EXPECT_EQ(Str(s), c.expected);
  EXPECT_EQ(s.c_str()[s.length()], '\0');
  EXPECT_EQ(Str(other), Pattern(1200));

  // The macro packs the id into a pointer value, which the constructor must recognise and load
  // from the table instead of reading it as an address.
  CCountedString byId(MAKEINTRESOURCEA(c.id));
  EXPECT_EQ(Str(byId), c.expected);
}

// String tables are stored in blocks of 16 ids. 9710 falls into the same block as 9700 to 9705
// (9710 / 16 = 606), so the block is found but the entry is empty; 9799 lies in another block
// (612).
INSTANTIATE_TEST_SUITE_P(
    Ids, CountedStringLoad,
    ::testing::Values(LoadCase{IDS_CS_SHORT, "Short entry", true},
                      LoadCase{IDS_ASK_LOG_OFF, "Are you sure you want to log off?", true},
                      LoadCase{IDS_CS_253, Pattern(253), true},
                      LoadCase{IDS_CS_254, Pattern(254), true},
                      LoadCase{IDS_CS_300, Pattern(300), true},
                      LoadCase{IDS_CS_1000, Pattern(1000), true},
                      LoadCase{IDS_CS_EMPTY, "", false},
                      LoadCase{IDS_CS_MISSING_IN_BLOCK, "", false},
                      LoadCase{IDS_CS_MISSING, "", false}));

TEST(CountedString, AssignFromIdLoads) {
  CCountedString s("x");
  // Assignment resolves an id, while AssignText below takes text only and leaves the string empty.
  s = MAKEINTRESOURCEA(IDS_CS_SHORT);
  EXPECT_EQ(Str(s), "Short entry");
  ASSERT_TRUE(s.AssignText(MAKEINTRESOURCEA(IDS_CS_SHORT)));  // never read as text
  EXPECT_TRUE(s.empty());
}

TEST(CountedString, ReferenceCountsSurviveThreads) {
  CCountedString shared("shared between threads");
  std::atomic<int> ready{0};
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, &ready] {
      // All start together, so that the counts are really contended.
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      // Each pass takes two references and drops both, so a single lost update would leave the
      // final count different from 1.
      for (int i = 0; i < 200000; ++i) {
        CCountedString copy(shared);
        CCountedString again;
        again = copy;
      }
    });
  }
  // All threads must have ended before the count is read, and before the locals they captured by
  // reference go away.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(HeaderOf(shared).refs, 1);
}

}  // namespace
