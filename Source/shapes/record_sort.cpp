/*
 * Sorts through byte copies and the caller's comparison, so records must be plain data that memcpy
 * may move; quick_sort_records wraps them in Records, which partitions long ranges and finishes
 * short ones by insertion.
 */
#include "shapes/record_sort.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kInsertionLimit = 11;

class Records {
 public:
  Records(void* base, int32_t size, RecordAfter after)
      : base_(static_cast<uint8_t*>(base)), size_(size), after_(after), spare_(static_cast<size_t>(size)) {}
  uint8_t* at(int32_t i) const { return base_ + static_cast<size_t>(i) * size_; }
  bool after(int32_t i, int32_t j) const { return after_(at(i), at(j)); }
  void swap(int32_t i, int32_t j) {
    // memcpy must not be given overlapping ranges, which a record swapped with itself would be.
    if (i == j) return;
    std::memcpy(spare_.data(), at(i), static_cast<size_t>(size_));
    std::memcpy(at(i), at(j), static_cast<size_t>(size_));
    std::memcpy(at(j), spare_.data(), static_cast<size_t>(size_));
  }
  void insertion_sort(int32_t first, int32_t last) {
    // Stops at the first neighbour that need not follow, so equal records are not exchanged here.
    for (int32_t i = first + 1; i <= last; ++i)
      for (int32_t j = i; j > first && after(j - 1, j); --j) swap(j - 1, j);
  }
  void sort(int32_t first, int32_t last) {
    while (last - first + 1 >= kInsertionLimit) {
      // The median of the first, middle and last records goes to the end as the pivot.
      const int32_t middle = first + (last - first) / 2;
      if (after(first, middle)) swap(first, middle);
      if (after(middle, last)) swap(middle, last);
      if (after(first, middle)) swap(first, middle);
      swap(middle, last);
      int32_t store = first;
      // Records before store must precede the pivot; those from store to i - 1 need not, and ties
      // with the pivot stay among them.
      for (int32_t i = first; i < last; ++i)
        if (after(last, i)) swap(i, store++);
      swap(store, last);
      // The shorter side first keeps the recursion shallow.
      if (store - first < last - store) {
        // Only the side with less than half the records recurses while the loop takes the other,
        // so the depth stays within log2 of the count.
        sort(first, store - 1);
        first = store + 1;
      } else {
        sort(store + 1, last);
        last = store - 1;
      }
    }
    insertion_sort(first, last);
  }

 private:
  uint8_t* base_;
  int32_t size_;
  RecordAfter after_;
  std::vector<uint8_t> spare_;
};

}  // namespace

void quick_sort_records(void* records, int32_t count, int32_t record_size, RecordAfter after) {
  if (!records || count < 2 || record_size <= 0 || !after) return;
  Records r(records, record_size, after);
  r.sort(0, count - 1);
}
