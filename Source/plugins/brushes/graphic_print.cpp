#include "plugins/brushes/graphic_print.h"

#include <cmath>

#include "plugins/brushes/dab_state_bytes.h"
#include "plugins/brushes/filter_rows.h"
#include "plugins/suites/picture_suite.h"

void build_graphic_print_tone_curve(uint8_t* table) {
  table[0] = 0;
  table[255] = 255;
  // Single precision throughout, the step included, so that the table's steps fall where the
  // curve's users have always seen them.
  float m = 0.0f;
  for (int i = 1; i <= 254; ++i) {
    const float o = m < 0.5f ? 0.5f * std::pow(2.0f * m, 1.6f) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - m), 1.6f);
    table[i] = static_cast<uint8_t>(static_cast<int>(o * 255.0f));
    m += 0.003921569f;
  }
}

void fill_graphic_print_buffer(const PictureSuite& suite, ::picture* p, const ShortRect& clipped, int16_t height,
                               int16_t width, uint32_t* const (&rows)[3], const uint8_t* const (&tone)[3],
                               uint32_t* dab_buffer) {
  const int32_t stride = clipped.right - clipped.left;
  filter_rect_rows(suite.kmwGetPlaneRow, p, clipped, height, width, rows, dab_buffer,
                   [&](int32_t, const uint32_t* above, const uint32_t* centre, const uint32_t* below, uint32_t* out) {
                     filter_dab_row(FilterKernel::Blur, 0, above, centre, below, stride, false, out);
                     for (int32_t x = 0; x < stride; ++x) {
                       const uint32_t v = out[x];
                       out[x] = (v & 0xFF000000) | static_cast<uint32_t>(tone[0][v >> 16 & 0xFF]) << 16 |
                                static_cast<uint32_t>(tone[1][v >> 8 & 0xFF]) << 8 | tone[2][v & 0xFF];
                     }
                   });
}

uint32_t* start_graphic_print_row_with(GraphicPrintRowContext& context, int16_t row) {
  context.row_v = static_cast<int16_t>(row + context.offset_v);
  context.row_y16 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(context.row_v)) << 16 | 0x8000);
  context.buffer_row = context.dab_buffer + (row - context.area.top) * context.stride;
  return context.buffer_row;
}

int32_t apply_graphic_print_row_with(const PictureSuite& suite, GraphicPrintRowContext& c, const uint8_t* coverage,
                                     int16_t count, int16_t column) {
  const auto picture_column = static_cast<int16_t>(column + c.offset_h);
  const uint32_t* source = c.buffer_row + (column - c.area.left);
  suite.kmwGetPlaneRow(c.picture, kPictureSuiteColour, c.row_v, picture_column, count, c.run_buffer);
  const uint32_t* mask = c.run_buffer;
  if (dab_state_field<uint8_t>(c.dab_state, kDabStateLayerMask) != 0) {
    suite.kmwGetPlaneRow(c.picture, kPictureSuiteDocument, c.row_v, picture_column, count, c.mask_buffer);
    mask = c.mask_buffer;
  }
  blend_dab_run(coverage, count, source, c.run_buffer, mask, dab_state_field<int32_t>(c.dab_state, kDabStateMaskMode),
                dab_state_field<uint16_t>(c.dab_state, kDabStateOpacityOne),
                dab_state_field<uint16_t>(c.dab_state, kDabStateOpacityMasked), false);
  return suite.kmwPutPlaneRow(c.picture, kPictureSuiteColour, c.row_v, picture_column, count, c.run_buffer);
}
