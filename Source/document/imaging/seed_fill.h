// The span seed fill the fill tools and the mask code run over a region the caller describes:
// the test answers whether a pixel belongs to the region and has not been reached yet, the fill
// procedure (when given) takes each run as it is found; the caller's procedures mark what they
// reached, so that a run is never found twice. No recursion: spans wait in lists of records that
// are recycled while the fill runs.
#pragma once

#include <cstdint>

struct SpanRecord {
  SpanRecord* next = nullptr;
  int32_t x1 = 0;
  int32_t x2 = 0;  // inclusive
  int32_t row = 0;
  int32_t parent_row = 0;  // the row the span was made from (its own row for the seed)
  int32_t active = 0;
};

using SeedFillTest = int32_t (*)(int32_t x, int32_t y);
using SeedFillProc = void (*)(int32_t x1, int32_t x2, int32_t y);

// 0 when the region was filled, -1 when it was stopped or memory ran out.
int32_t seed_fill(int32_t x, int32_t y, SeedFillTest test, SeedFillProc fill);
// Ends the fill before its next span; for the procedures to call.
void stop_seed_fill();

// A fill that keeps its own record of the runs it found, so it ends for any finite inside set
// even when the test never changes its answer (a test that draws rather than marks). The test
// may be asked more than once for a point; span, when given, takes each run once. 0, or -1 when
// memory for the run records ran out (the fill then stops at once).
using SeedRegionTest = int32_t (*)(int32_t x, int32_t y);
using SeedRegionSpan = void (*)(int32_t x1, int32_t x2, int32_t y);
int32_t seed_fill_region(int32_t x, int32_t y, SeedRegionTest inside, SeedRegionSpan span);
