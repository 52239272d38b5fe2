// Where the resampler's mask rows go while a layer mask is scaled: the rows are written one after
// another from the first row, each from the first column.
#pragma once

#include <cstdint>

#include "document/tree/picture_database.h"

struct MaskRowCursor {
  picture_database database;  // the shared plane; only its database is used
  int16_t rows = 0;
  int16_t values_per_row = 0;
  int16_t first_column = 0;
  int16_t first_row = 0;
  int32_t rows_done = 0;  // 0 before the run, one more per row
};
