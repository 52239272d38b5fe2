// The cubic Bezier flattener of the shape code: a segment in 16.16 coordinates broken into
// straight pieces by halving, on an explicit stack of nine entries, into an output block that is
// allocated once for the run, so that no flattening allocates.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// A flattened point: x, y in 16.16 (document or window coordinates) and the curve parameter t
// within its segment (16.16, 0 to 0x10000).
struct FlatPoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t t = 0;
};
static_assert(sizeof(FlatPoint) == 12);

constexpr int32_t kFlattenOutBytes = 6200;
constexpr int32_t kFlattenStackBytes = 684;
constexpr int16_t kFlattenStackEntries = 9;
// P0 followed by a midpoint and an end point for each of at most 256 pieces.
constexpr int16_t kFlattenMostPoints = 513;

// The output block: count is the number of points the last flattening wrote, write_position the
// byte offset where the next one writes.
struct FlattenOutput {
  TbxHandle block = nullptr;
  int16_t count = 0;
  int32_t write_position = 0;
};
// The subdivision stack block and its top entry.
struct FlattenStack {
  TbxHandle block = nullptr;
  int16_t top = 0;
};
// Made once for the run; every flattening overwrites the last one's output.
extern FlattenOutput flatten_out;
extern FlattenStack flatten_stack;

// 1 at once when the output block exists; otherwise makes both blocks, 1 on success, 0 when
// either allocation failed (the other is freed then).
int16_t alloc_flatten_buffers();
void free_flatten_buffers();
// The write position of the output and the top of the stack back to their starts.
void flatten_reset();

// Writes the (x, y) points of the segment P0, C1, C2, P3 (16.16 pairs) from the write position
// and sets the count. A straight segment (C1 on P0 and C2 on P3) gives P0 and P3; any other gives
// at least five points, as the whole segment is always halved once. tolerance is 16.16.
void flatten_segment(const int32_t p0[2], const int32_t c1[2], const int32_t c2[2], const int32_t p3[2],
                     int32_t tolerance);
// The same with the curve parameter of each point (FlatPoint records).
void flatten_segment_t(const int32_t p0[2], const int32_t c1[2], const int32_t c2[2], const int32_t p3[2],
                       int32_t tolerance);
// The points of the last flattening: (x, y) pairs after flatten_segment, FlatPoint records
// after flatten_segment_t. Null before any.
const int32_t* flattened_pairs();
const FlatPoint* flattened_points();
