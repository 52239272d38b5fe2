// The growable element array: its growth rules, insertion beyond the end, removal and release.
#include <gtest/gtest.h>

#include <vector>

#include "text/containers/DTArray.h"

namespace {

// Appends 0 to n - 1 and notes the capacity after each one; element i then holds i, which the
// caller can check.
std::vector<uint32_t> capacities_while_appending(DTArray<int32_t>& a, int n) {
  std::vector<uint32_t> seen;
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(a.Append(i));
    seen.push_back(a.Capacity());
  }
  return seen;
}

TEST(DTArray, ProportionalGrowthAddsAFifthOfTheCountPlusOneUpToTheStep) {
  DTArray<int32_t> a(kDTArrayProportional | kDTArrayZeroFill | 4096);
  // At count 5 the full block grows by 5 / 5 + 1 = 2 to 7; the seventh append fits, and the eighth
  // grows it by 7 / 5 + 1 = 2 to 9.
  EXPECT_EQ(capacities_while_appending(a, 8), (std::vector<uint32_t>{1, 2, 3, 4, 5, 7, 7, 9}));
  for (uint32_t i = 0; i < a.Count(); ++i) EXPECT_EQ(a[i], static_cast<int32_t>(i));
  // A small step caps the growth once the fifth of the count is larger.
  DTArray<int32_t> capped(kDTArrayProportional | 2);
  capacities_while_appending(capped, 20);
  EXPECT_EQ(capped.Capacity(), 21u);
  // Both default steps equal 131072 divided by the element size, rounded down: 131072 / 4 = 32768
  // and 131072 / 12 = 10922.
  EXPECT_EQ(dt_array_default_flags<int32_t>() & kDTArrayStepMask, 32768u);
  EXPECT_EQ(dt_array_default_flags<char[12]>() & kDTArrayStepMask, 10922u);
}

TEST(DTArray, InsertingWithinShiftsTheRestAndBeyondTheEndLeavesZeroedSlots) {
  DTArray<int32_t> a;
  EXPECT_EQ(a.InsertAt(0, 7), 1);
  EXPECT_EQ(a.Count(), 1u);
  EXPECT_EQ(a.InsertAt(0, 5), 1);
  EXPECT_EQ(a.InsertAt(1, 6), 1);
  EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), (std::vector<int32_t>{5, 6, 7}));
  // The result is 0 although the 9 is stored: the count goes from 3 to 7 and slots 3 to 5 are
  // zeroed. So 0 alone does not mean that nothing changed, as it does for the exact array below.
  EXPECT_EQ(a.InsertAt(6, 9), 0);
  EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), (std::vector<int32_t>{5, 6, 7, 0, 0, 0, 9}));
  // Growth by exactly what is needed cannot insert.
  DTArray<int32_t> exact(kDTArrayZeroFill);
  EXPECT_TRUE(exact.Append(1));
  EXPECT_EQ(exact.InsertAt(0, 2), 0);
  EXPECT_EQ(exact.Count(), 1u);
}

TEST(DTArray, RemovalZeroesTheVacatedSlotsAndKeepsTheCapacity) {
  DTArray<int32_t> a;
  for (int32_t v : {1, 2, 3, 4, 5}) a.Append(v);
  const uint32_t capacity = a.Capacity();
  a.RemoveAt(1, 2);
  EXPECT_EQ(std::vector<int32_t>(a.begin(), a.end()), (std::vector<int32_t>{1, 4, 5}));
  // Slots 3 and 4 lie past the new count of 3, hence the read through Data().
  EXPECT_EQ(a.Data()[3], 0);
  EXPECT_EQ(a.Data()[4], 0);
  a.RemoveAll();
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.Capacity(), capacity);
  EXPECT_EQ(a.Data()[0], 0);
}

TEST(DTArray, ReleaseFreesOnceAndLeavesAFixedBlockAlone) {
  DTArray<int32_t> a;
  a.Append(1);
  a.Release();
  EXPECT_EQ(a.Capacity(), 0u);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(a.flags & kDTArrayLive, 0u);
  a.Release();  // the second call finds the array no longer live

  int32_t storage[2] = {0, 0};
  DTArray<int32_t> fixed(storage, 2, kDTArrayProportional | 16);
  EXPECT_TRUE(fixed.Append(3));
  EXPECT_TRUE(fixed.Append(4));
  // The caller's two slots are the whole capacity; the proportional flag does not let a fixed
  // array move to a larger block.
  EXPECT_FALSE(fixed.Append(5));
  EXPECT_EQ(fixed.InsertAt(0, 6), 0);
  EXPECT_EQ(fixed.Count(), 2u);
  fixed.Release();
  EXPECT_EQ(fixed.Count(), 0u);
  // The storage stays the caller's: release resets the count but neither drops the pointer nor
  // zeroes the 4.
  EXPECT_EQ(fixed.Data(), storage);
  EXPECT_EQ(storage[1], 4);
}

}  // namespace
