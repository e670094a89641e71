// The growable array that the tooltip's tables and the settings dialog's skin
// list share: what it holds survives growth, nothing is destroyed twice or
// left alive, and reads outside it are refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ui/grow_array.h"

using sombrel::CGrowArray;

namespace {

// Counts the live copies, so a lost or doubled destruction shows.
struct Tracked {
  static int alive;
  std::string text;
  explicit Tracked(std::string t = "") : text(std::move(t)) { ++alive; }
  Tracked(const Tracked& other) : text(other.text) { ++alive; }
  Tracked(Tracked&& other) noexcept : text(std::move(other.text)) { ++alive; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

}  // namespace

TEST(GrowArray, KeepsEveryEntryThroughGrowthAndDestroysEachOnce) {
  {
    CGrowArray<Tracked> array;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(array.Append(Tracked(std::to_string(i))));
    EXPECT_EQ(array.count(), 100);
    EXPECT_EQ(Tracked::alive, 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(array.Item(i)->text, std::to_string(i));

    CGrowArray<Tracked> moved(std::move(array));
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(moved.count(), 100);
    EXPECT_EQ(Tracked::alive, 100);

    // Room made ahead moves what is held once and keeps it; a smaller
    // wish changes nothing, one past what can be counted is refused.
    ASSERT_TRUE(moved.Reserve(1000));
    EXPECT_EQ(moved.count(), 100);
    EXPECT_EQ(Tracked::alive, 100);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(moved.Item(i)->text, std::to_string(i));
    const Tracked* first = moved.Item(0);
    EXPECT_TRUE(moved.Reserve(10));
    for (int i = 100; i < 1000; ++i) ASSERT_TRUE(moved.Append(Tracked()));
    EXPECT_EQ(moved.Item(0), first);  // no growth within the room reserved
    EXPECT_FALSE(moved.Reserve(0x7FFFFFFF));
    EXPECT_EQ(moved.count(), 1000);
    EXPECT_EQ(Tracked::alive, 1000);

    moved.Clear();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(moved.Append(Tracked("again")));
    EXPECT_EQ(moved.At(0).text, "again");
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(GrowArray, RefusesEveryIndexOutsideItsEntries) {
  CGrowArray<int> array;
  EXPECT_EQ(array.Item(0), nullptr);
  EXPECT_EQ(array.At(0, -7), -7);
  ASSERT_TRUE(array.Append(5));
  for (int index : {-1, 1, 1 << 30}) {
    EXPECT_EQ(array.Item(index), nullptr) << index;
    EXPECT_EQ(array.At(index, -7), -7) << index;
    EXPECT_FALSE(array.Set(index, 9)) << index;
  }
  EXPECT_TRUE(array.Set(0, 9));
  EXPECT_EQ(array.At(0), 9);
}
