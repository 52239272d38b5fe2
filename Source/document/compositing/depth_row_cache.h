// The span whose depth the last lit span left in the previous depth row, so that the next row
// (or column) of a sequence composites one new depth row instead of two. For a row, v is the row
// and h its first column; for a column, v is its first row and h the column. All -1 when empty.
#pragma once

#include <cstdint>

struct DepthRowCache {
  int32_t v = -1;
  int32_t h = -1;
  int32_t count = -1;
};
