// The program's in-place sort of fixed-size records by a caller's order: quicksort with a
// median of three down to runs of ten records, finished by one insertion pass. Every exchange
// goes through one program-wide scratch record, so two sorts never run at once and an order
// procedure never sorts.
#pragma once

#include <cstdint>

// True when the record at a must come after the one at b.
using RecordAfter = bool (*)(const void* a, const void* b);

// Records of 1 to 256 bytes; other sizes and counts below 2 leave the records as they are.
// The sort is not stable.
void quick_sort_records(void* base, uint32_t count, int16_t size, RecordAfter after);
// The same for arrays of more than 32,767 records.
void quick_sort_records_wide(void* base, uint32_t count, int16_t size, RecordAfter after);
