/*
 * Moves single rows between a picture database and the resampler, with the position kept in the
 * cursor behind the context pointer. Each call handles the row at first_row plus row_counter and
 * then advances the counter, so a cursor serves one run in one direction.
 */
#include "effects/resample_database_rows.h"

#include <algorithm>

#include "PicDB/picture_database.h"
#include "app/dialogs/progress_stack.h"

namespace {

constexpr int16_t kMaskByte = 3;  // the top byte of each value

ResampleRowCursor& cursor_of(void* context) { return *static_cast<ResampleRowCursor*>(context); }

int16_t next_row(ResampleRowCursor& c) { return static_cast<int16_t>(c.first_row + c.row_counter); }

void written(ResampleRowCursor& c) {
  ++c.row_counter;
  // The counter is raised first, so the bar already includes the row just written.
  set_progress_fraction(static_cast<float>(c.row_counter) * c.progress_step + c.progress_base, false);
}

}  // namespace

void get_database_row(void* context, uint32_t* row) {
  ResampleRowCursor& c = cursor_of(context);
  // With first_row 10 and row_limit 5 the last row is 14; a sixth call would ask for 15 and gets
  // 14 again.
  const auto last = static_cast<int16_t>(c.first_row + c.row_limit - 1);
  c.database.database()->pb_get(std::min(next_row(c), last), c.first_column, c.column_count, row);
  ++c.row_counter;
}

void get_database_mask_row(void* context, uint32_t* row) {
  ResampleRowCursor& c = cursor_of(context);
  c.database.database()->pb_get_mask(next_row(c), c.first_column, c.column_count, row, kMaskByte, false);
  ++c.row_counter;
}

int16_t put_database_row(void* context, const uint32_t* row) {
  ResampleRowCursor& c = cursor_of(context);
  c.database.database()->pb_put(next_row(c), c.first_column, c.column_count, row);
  written(c);
  return 0;
}

int16_t put_database_mask_row(void* context, const uint32_t* row) {
  ResampleRowCursor& c = cursor_of(context);
  c.database.database()->pb_put_mask(next_row(c), c.first_column, c.column_count, row, kMaskByte, false);
  written(c);
  return 0;
}
