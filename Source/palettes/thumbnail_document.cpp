/*
 * Makes a small canvas from a larger one by picking single pixels from the rows that the reader
 * supplies.
 */
#include "palettes/thumbnail_document.h"

#include <algorithm>
#include <vector>

#include "app/values/fixed_math.h"
#include "palettes/CThumbnail.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "PicDB/picture_database.h"

canvas* make_thumbnail_document(CThumbnail* reader, int16_t max_size, canvas* source) {
  if (!reader || !source || max_size <= 0 || source->height <= 0 || source->width <= 0) return nullptr;
  const int16_t h = source->height, w = source->width;
  // The tighter side decides: 1000 wide by 500 high with a size of 100 gives 0.1, so 100 columns,
  // 50 rows and a step of 10.
  const double s = std::min(static_cast<double>(max_size) / w, static_cast<double>(max_size) / h);
  if (s <= 0.0) return nullptr;
  // A very flat source keeps one row: 2 rows at 0.1 would round to 0.
  const int16_t rows = std::max<int16_t>(1, round_double_to_short(h * s));
  const int16_t columns = std::max<int16_t>(1, round_double_to_short(w * s));
  const double step = 1.0 / s;
  canvas* thumbnail = create_canvas(rows, columns, "Thumbnail", 0x00FFFFFF, false);
  if (!thumbnail) return nullptr;
  thumbnail->resolution = 72.0f;
  IPictureDatabase* out = thumbnail->plane_database(plane_colour);
  std::vector<uint32_t> source_row(static_cast<size_t>(w)), output_row(static_cast<size_t>(columns));
  // Both positions run as sums of the step, as the palettes' thumbnails sample them.
  double y = 0.0;
  for (int16_t i = 0; i < rows; ++i, y += step) {
    // The rounded position can pass the last row: 2 rows enlarged to 4 step by 0.5, and 1.5 rounds
    // to 2, which is held to 1.
    const int16_t sy = std::min<int16_t>(round_double_to_short(y), static_cast<int16_t>(h - 1));
    reader->ReadRow(sy, 0, w, source_row.data());
    double x = 0.0;
    for (int16_t j = 0; j < columns; ++j, x += step)
      output_row[j] = source_row[std::min<int16_t>(round_double_to_short(x), static_cast<int16_t>(w - 1))];
    out->pb_put(i, 0, columns, output_row.data());
  }
  return thumbnail;
}
