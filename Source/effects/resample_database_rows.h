// The row procedures that connect the streaming resampler to picture databases: a reader and a
// writer of plain 32-bit rows and of mask rows (the top byte of each value). Each works on a
// cursor that the caller fills before the run; the cursor counts the rows as they pass, and the
// writers move the progress bar as they go.
#pragma once

#include <cstdint>

#include "document/tree/picture_database.h"

struct ResampleRowCursor {
  picture_database database;  // the shared plane; only its database is used
  int16_t row_counter = 0;    // 0 before the run, one more per call
  int16_t row_limit = 0;      // rows the plane supplies from the first one (plain reader only)
  int16_t column_count = 0;
  int16_t first_column = 0;
  int16_t first_row = 0;
  float progress_base = 0.0f;  // the writers' progress before any row
  float progress_step = 0.0f;  // added per written row
};

// Past the row limit the plain reader keeps delivering the last row that the plane supplies.
void get_database_row(void* cursor, uint32_t* row);
void get_database_mask_row(void* cursor, uint32_t* row);
// The writers never stop a run (0); only the resampler's abort flag does.
int16_t put_database_row(void* cursor, const uint32_t* row);
int16_t put_database_mask_row(void* cursor, const uint32_t* row);
