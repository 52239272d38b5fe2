// Sorting fixed-size records: every length around the insertion-sort limit, records larger than
// a word, and an order that takes near values as equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "shapes/record_sort.h"

namespace {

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
    for (const Wide& w : records) EXPECT_EQ(w.key, expected[static_cast<size_t>(w.tag)].key);
  }
}

TEST(RecordSort, AnOrderWithATolerancePutsNoRecordBeforeOneItMustFollow) {
  std::vector<float> values;
  for (int i = 0; i < 300; ++i) values.push_back(static_cast<float>((i * 37) % 100) * 0.0007f);
  quick_sort_records(values.data(), static_cast<int32_t>(values.size()), sizeof(float), [](const void* a, const void* b) {
    return *static_cast<const float*>(a) - *static_cast<const float*>(b) > 0.001f;
  });
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LE(values[i - 1] - values[i], 0.001f) << i;
}

}  // namespace
