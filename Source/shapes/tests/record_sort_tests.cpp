// Sorting fixed-size records: every length around the insertion-sort limit, records larger than
// a word, and an order that takes near values as equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "shapes/raster/record_sort.h"

namespace {

// Sorts fixed-size records through a caller's "a goes after b" predicate and checks order, record
// integrity, the number of comparisons and the size limit. The predicates see only raw pointers,
// so each one must cast to the type that the array really holds. Wide carries its original index
// in tag, which lets a test prove after sorting that key and tag travelled together. int_after
// counts its calls in a shared counter that has to be reset before each measured sort.
struct Wide {
  float key;
  int32_t tag;
  char padding[4];
};

bool wide_after(const void* a, const void* b) {
  return static_cast<const Wide*>(a)->key > static_cast<const Wide*>(b)->key;
}

TEST(RecordSort, SortsEveryLengthAndKeepsEachRecordWhole) {
  std::mt19937 random(5);
  for (int n : {0, 1, 2, 10, 11, 12, 50, 1000}) {
    SCOPED_TRACE(n);
    std::vector<Wide> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) records[static_cast<size_t>(i)] = Wide{static_cast<float>(random() % 97), i, {}};
    std::vector<Wide> expected = records;
    quick_sort_records(records.data(), n, sizeof(Wide), wide_after);
    for (int i = 1; i < n; ++i) EXPECT_LE(records[i - 1].key, records[i].key);
    // The tag leads back to the record's original slot. Equal keys are common, and their relative
    // order is not checked, so the sort need not be stable.
    for (const Wide& w : records) EXPECT_EQ(w.key, expected[static_cast<size_t>(w.tag)].key);
  }
}

TEST(RecordSort, AnOrderWithATolerancePutsNoRecordBeforeOneItMustFollow) {
  std::vector<float> values;
  // The values are multiples of 0.0007, so neighbours on that grid count as equal while two steps,
  // 0.0014, do not. Such equality is not transitive, hence the check below compares adjacent
  // results within the tolerance instead of asking for strict order.
  for (int i = 0; i < 300; ++i) values.push_back(static_cast<float>((i * 37) % 100) * 0.0007f);
  quick_sort_records(values.data(), static_cast<int32_t>(values.size()), sizeof(float), [](const void* a, const void* b) {
    return *static_cast<const float*>(a) - *static_cast<const float*>(b) > 0.001f;
  });
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1] - values[i], 0.001f) << i;
}

int calls = 0;
bool int_after(const void* a, const void* b) {
  ++calls;
  return *static_cast<const int32_t*>(a) > *static_cast<const int32_t*>(b);
}

TEST(RecordSort, SmallCountsInOrderReverseOrderAndAWideArray) {
  int32_t four[4] = {5, 3, 9, 1};
  quick_sort_records(four, 4, 4, int_after);
  EXPECT_EQ(std::vector<int32_t>(four, four + 4), (std::vector<int32_t>{1, 3, 5, 9}));
  calls = 0;
  quick_sort_records(four, 1, 4, int_after);
  quick_sort_records(four, 0, 4, int_after);
  EXPECT_EQ(calls, 0);
  for (const bool reversed : {false, true}) {
    std::vector<int32_t> v(5000);
    for (int i = 0; i < 5000; ++i) v[static_cast<size_t>(i)] = reversed ? 5000 - i : i;
    calls = 0;
    quick_sort_records(v.data(), 5000, 4, int_after);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    // The limit is 200000 comparisons, whereas a quadratic sort could need about 12.5 million for
    // 5000 records.
    EXPECT_LT(calls, 5000 * 40) << "no quadratic fall on ordered input";
  }
  // 70000 records are more than a 16-bit count can hold.
  std::vector<int32_t> wide(70000);
  std::mt19937 random(9);
  for (int32_t& x : wide) x = static_cast<int32_t>(random() % 100000);
  quick_sort_records_wide(wide.data(), static_cast<uint32_t>(wide.size()), 4, int_after);
  EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end()));
}

TEST(RecordSort, RecordsOfTheLargestSizeSortAndLargerOnesAreRefused) {
  struct Big {
    int32_t key;
    uint8_t rest[252];
  };
  static_assert(sizeof(Big) == 256);
  std::vector<Big> big(40);
  for (int i = 0; i < 40; ++i) {
    // 17 and 40 share no factor, so the keys are a permutation of 0 to 39 and record i must end up
    // with key i.
    big[static_cast<size_t>(i)].key = (i * 17) % 40;
    std::memset(big[static_cast<size_t>(i)].rest, big[static_cast<size_t>(i)].key, sizeof(Big::rest));
  }
  quick_sort_records(big.data(), 40, 256, int_after);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(big[static_cast<size_t>(i)].key, i);
    EXPECT_EQ(big[static_cast<size_t>(i)].rest[251], i);
  }
  int32_t pair[130] = {2, 1};
  // One byte above the 256-byte limit the call leaves the array as it was, so 2 stays in front of
  // 1.
  quick_sort_records(pair, 2, 257, int_after);
  EXPECT_EQ(pair[0], 2);
}

}  // namespace
