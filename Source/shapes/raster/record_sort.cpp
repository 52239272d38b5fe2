/*
 * Both public entries run the same routine. It partitions with an explicit stack of pending ranges
 * instead of recursion, leaves short ranges unsorted, and then walks the whole array from its
 * right end to put the remaining records in place.
 */
#include "shapes/raster/record_sort.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr int16_t kLargestRecord = 256;
// Partitions of this many records or fewer are left to the insertion pass.
constexpr uint32_t kInsertionRun = 10;
// The larger side is the one set aside, so each pending range at least halves the work in hand,
// and 32 entries suffice for any 32-bit count.
constexpr int kPendingLimit = 32;

struct ScratchRecord {
  uint8_t bytes[kLargestRecord];
  int16_t size;
};
ScratchRecord scratch;

// Takes the record size from scratch, so sort_records must set it before the first exchange.
void exchange(uint8_t* a, uint8_t* b) {
  if (a == b) return;
  const size_t n = static_cast<size_t>(scratch.size);
  std::memcpy(scratch.bytes, a, n);
  std::memcpy(a, b, n);
  std::memcpy(b, scratch.bytes, n);
}

void sort_records(uint8_t* base, uint32_t count, int16_t size, RecordAfter after) {
  if (count < 2 || size <= 0 || size > kLargestRecord || !base || !after) return;
  scratch.size = size;
  const ptrdiff_t step = size;
  uint8_t* const last = base + static_cast<ptrdiff_t>(count - 1) * step;
  if (count > kInsertionRun) {
    struct Pending {
      uint8_t *lo, *hi;
    } pending[kPendingLimit];
    int pending_count = 0;
    uint8_t *lo = base, *hi = last;
    for (;;) {
      // The middle record is the pivot candidate; lo, m and hi are put in order so that lo and
      // hi stop the scans below.
      uint8_t* mid = lo + ((hi - lo) / step / 2) * step;
      // The pivot waits in the second place, outside the range being scanned, until the scans
      // meet.
      uint8_t* const m = lo + step;
      exchange(m, mid);
      if (after(lo, m)) {
        if (!after(hi, m)) {
          exchange(lo, hi);
        } else if (after(lo, hi)) {
          exchange(hi, lo);
          exchange(lo, m);
        } else {
          exchange(lo, m);
        }
      } else if (after(m, hi)) {
        if (after(lo, hi)) {
          exchange(lo, hi);
          exchange(hi, m);
        } else {
          exchange(m, hi);
        }
      }
      uint8_t* i = m + step;
      uint8_t* j = hi;
      for (;;) {
        while (after(m, i)) i += step;
        do j -= step;
        while (after(j, m));
        // Both scans stop on records equal to the pivot, so long runs of equals are split between
        // the sides.
        if (j <= i) break;
        exchange(i, j);
        i += step;
      }
      // The pivot goes to its final place between the two sides and is left out of the left one.
      exchange(m, j);
      const uint32_t left = static_cast<uint32_t>((j - lo) / step);
      const uint32_t right = static_cast<uint32_t>((hi - i) / step + 1);
      uint8_t* const left_hi = j - step;
      bool next = false;  // take the next pending pair
      if (left > right) {
        // When the larger side is short enough for the insertion pass, so is the other, and a
        // pending range is taken up.
        if (left <= kInsertionRun) {
          next = true;
        } else if (right <= kInsertionRun) {
          hi = left_hi;
        } else {
          pending[pending_count++] = Pending{lo, left_hi};
          lo = i;
        }
      } else {
        if (right <= kInsertionRun) {
          next = true;
        } else if (left <= kInsertionRun) {
          lo = i;
        } else {
          pending[pending_count++] = Pending{i, hi};
          hi = left_hi;
        }
      }
      if (next) {
        if (pending_count == 0) break;
        --pending_count;
        lo = pending[pending_count].lo;
        hi = pending[pending_count].hi;
      }
    }
  }
  // Each record moves right past the records it must follow; after the first phase that is a
  // few places at most.
  for (uint8_t* k = last - step; k >= base; k -= step) {
    // p stops at the first record that k need not follow. With 7 before 3, 5 and 9 it stops at 9;
    // 3 and 5 move left, and 7 lands after them.
    uint8_t* p = k + step;
    while (p <= last && after(k, p)) p += step;
    if (p != k + step) {
      std::memcpy(scratch.bytes, k, static_cast<size_t>(size));
      std::memmove(k, k + step, static_cast<size_t>(p - step - k));
      std::memcpy(p - step, scratch.bytes, static_cast<size_t>(size));
    }
    // Leaves before the step would form a pointer in front of the array.
    if (k == base) break;
  }
}

}  // namespace

void quick_sort_records(void* base, uint32_t count, int16_t size, RecordAfter after) {
  sort_records(static_cast<uint8_t*>(base), count, size, after);
}

void quick_sort_records_wide(void* base, uint32_t count, int16_t size, RecordAfter after) {
  sort_records(static_cast<uint8_t*>(base), count, size, after);
}
