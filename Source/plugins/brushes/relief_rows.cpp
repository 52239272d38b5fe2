/*
 * Filters a dab's rectangle into a buffer, then blends that buffer into the picture row by row.
 * fill_relief_buffer has to finish first; for each row start_relief_dab_row_with then sets the row
 * pointers that apply_relief_dab_row_with relies on.
 */
#include "plugins/brushes/relief_rows.h"

#include "plugin/brush_plugin_suite.h"
#include "plugins/suites/picture_suite.h"

void fill_relief_buffer(const PictureSuite& suite, ::picture* p, const ShortRect& clipped, int16_t height,
                        int16_t width, uint32_t* const (&rows)[3], FilterKernel kernel, int comb_kernel,
                        bool transparent, uint32_t* dab_buffer) {
  // Buffer rows are packed at the clipped width, so this must equal the stride used when the rows
  // are read back.
  const int32_t stride = clipped.right - clipped.left;
  // Only the blur has a meaning for the transparency byte; the others keep the centre's.
  const bool filter_top_byte = transparent && kernel == FilterKernel::Blur;
  filter_rect_rows(suite.kmwGetPlaneRow, p, clipped, height, width, rows, dab_buffer,
                   [&](int32_t, const uint32_t* above, const uint32_t* centre, const uint32_t* below, uint32_t* out) {
                     filter_dab_row(kernel, comb_kernel, above, centre, below, stride, filter_top_byte, out);
                   });
}

uint32_t* start_relief_dab_row_with(const PictureSuite& suite, ReliefRowContext& c, int16_t row) {
  c.row_v = static_cast<int16_t>(row + c.offset_v);
  // Rows count from the top of the walked area: with stride 40, the fourth row begins at entry
  // 120.
  c.buffer_row = c.dab_buffer + c.stride * (row - c.area.top);
  if (c.dab_state->canvas_mask != 0) {
    // From the walked area's first column, so that entry x - area.left lines up with column x.
    suite.kmwGetPlaneRow(c.picture, kPictureSuiteDocument, c.row_v, static_cast<int16_t>(c.offset_h + c.area.left),
                         c.stride, c.mask_buffer);
    c.mask_row = c.mask_buffer;
  } else {
    // With no canvas mask the filtered row itself serves as the mask row, so the same index works
    // in both cases.
    c.mask_row = c.buffer_row;
  }
  return c.mask_row;
}

int32_t apply_relief_dab_row_with(const PictureSuite& suite, ReliefRowContext& c, const uint8_t* coverage,
                                  int16_t count, int16_t x) {
  const auto picture_column = static_cast<int16_t>(x + c.offset_h);
  suite.kmwGetPlaneRow(c.picture, kPictureSuiteColour, c.row_v, picture_column, count, c.run_buffer);
  // The buffer and mask rows start at area.left and need this offset, while run_buffer starts at
  // the run's own first pixel.
  const int32_t at = x - c.area.left;
  blend_dab_run(coverage, count, c.buffer_row + at, c.run_buffer, c.mask_row + at, *c.dab_state,
                c.dab_state->transparency != 0);
  return suite.kmwPutPlaneRow(c.picture, kPictureSuiteColour, c.row_v, picture_column, count, c.run_buffer);
}
