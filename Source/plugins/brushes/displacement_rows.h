// The brushes that move the picture's own pixels (the liquid variants, Scratch Remover,
// Confusion) compute a dab into the dab buffer from the unchanged picture in a first walk and
// write it back in a second, so that no dab reads its own output. What their row procedures
// share is here.
#pragma once
#include <cstdint>

#include "plugin/brush_plugin_suite.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/suites/picture_suite.h"
#include "tbx_basics.h"

// Readies a row of the first walk: its picture row, its y at the pixel centre, its dab-buffer
// row, and its mask row (plane 5 under the picture when the state asks for the layer mask, the
// row's own pixels otherwise). Returns the mask row.
template <typename Context>
uint32_t* start_displacement_row(const PictureSuite& suite, Context& c, int16_t row, uint32_t* mask_buffer) {
  c.head.row = static_cast<int16_t>(row + c.head.offset_v);
  c.row_y = static_cast<Fixed>(c.head.row) * 65536 + 32768;
  c.dab_row = c.dab_buffer + (row - c.head.area.top) * c.head.stride;
  if (mask_buffer && c.state->canvas_mask != 0) {
    // From the walked area's first column, so that entry x - area.left lines up with column x.
    kmwReadPictureRow(&suite, c.target, kPictureSuiteDocument, c.head.row, static_cast<int16_t>(c.head.offset_h + c.head.area.left),
                         c.head.stride, mask_buffer);
    c.mask_row = mask_buffer;
  } else {
    c.mask_row = c.dab_row;
  }
  return c.mask_row;
}

// The second walk: a run of the dab buffer goes back to the picture as it stands.
template <typename Context>
int32_t write_back_dab_run(const PictureSuite& suite, Context& c, int16_t count, int16_t column) {
  return kmwWritePictureRow(&suite, c.target, kPictureSuiteColour, c.head.row, static_cast<int16_t>(column + c.head.offset_h),
                              count, c.dab_row + (column - c.head.area.left));
}

// The weight of a covered pixel from the strength, its coverage and its mask byte, by mask mode;
// false when the pixel is left as it is. `rounded` adds the half before the masked modes' shift.
bool displacement_weight(int32_t mode, uint32_t strength, uint32_t coverage, uint32_t mask_byte, bool rounded,
                         int32_t& weight);

// (dx, dy): the brush size times the stroke direction's unit vector, scaled by factor / limit.
void stroke_displacement(Fixed angle, Fixed size, Fixed factor, bool with_factor, Fixed limit, Fixed& dx, Fixed& dy);
