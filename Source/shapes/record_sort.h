// Sorting fixed-size records in place by a caller's order that may treat near values as equal
// (and so need not be a strict weak ordering): median-of-three quicksort, insertion sort for
// short runs. No record ends before one the comparison says it must follow.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the record at a must come after the one at b.
using RecordAfter = bool (*)(const void* a, const void* b);

void quick_sort_records(void* records, int32_t count, int32_t record_size, RecordAfter after);
