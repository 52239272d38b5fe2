// The cover method's row loops on 256-bit registers, for the processors that have them. Each
// does its whole run, the last pixels on part of the lanes, and returns how many pixels it did
// (0 where the build has no wide form); they match the narrower loops of methods/cover_rows.cpp
// bit for bit.
#pragma once

#include <cstdint>

#include "built_dab.h"
#include "methods/cover_rows.h"

namespace dabworks {

// One row of a bitmap dab's stamp (the static bristle and captured dabs), four pixels at a time:
// pixel x samples the bitmap (with its border of empty texels, and four readable bytes past its
// last one) bilinearly at (u0 + x du, v0 + x dv), inside the limits, in double precision as the
// scalar form does, step for step; then the stamp strength. Every weight of the row (width at
// least four) is written; the span of its paint comes back.
struct BitmapRow {
  double u0, v0, du, dv, limit_u, limit_v;
  const uint8_t* texels;
  int32_t row_bytes;
  uint32_t opacity;
  bool flat;
};
RowSpan wide_bitmap_row(const BitmapRow& b, uint16_t* row, int32_t width);

// Whether the build has the wider form and the running processor can run it.
bool wide_rows_usable();
bool wide_rows_built();

// The cover mix: each channel towards the paint (or the pixel's own colour) by its weight, the
// top byte kept.
int32_t wide_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                              uint32_t paint, int32_t n);

// The cover over a layer's pixels (kernels::cover_layer), eight pixels at a time in integers.
int32_t wide_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                             uint32_t paint, int32_t n);

// The same two over a block of rows (cover_rows.h), the lanes set up once for the block.
void wide_cover_canvas_rows(const CoverRows& rows);
void wide_cover_layer_rows(const CoverRows& rows);

// The same two sixteen pixels at a time, on processors with AVX-512 (built where
// sixteen_lane_rows_built(), run where run_form_usable(RunForm::kWide16)).
int32_t sixteen_lane_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                                      uint32_t paint, int32_t n);
int32_t sixteen_lane_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours,
                                     uint32_t paint, int32_t n);
void sixteen_lane_cover_canvas_rows(const CoverRows& rows);
void sixteen_lane_cover_layer_rows(const CoverRows& rows);
// The same two over a block of rows of nine to sixteen pixels without spans (a small dab's), a
// group of sixteen lanes a row: the blocks row_groups() takes.
constexpr int32_t kRowGroupWidth = 16;
inline bool row_groups(const CoverRows& rows) { return !rows.spans && rows.width > 8 && rows.width <= kRowGroupWidth; }
void sixteen_lane_cover_canvas_row_groups(const CoverRows& rows);
// The canvas mix over a block of one paint whose rows are 9 to 48 pixels (a dab of up to about
// radius 22, or a bigger one's part at a tile's edge) and whose weights beyond the spans are
// zero: every row whole, in the same groups of sixteen lanes (overlapping where the width is not
// a multiple of sixteen), where a loop over each span's groups takes a count that changes from
// row to row and dab to dab. A zero weight leaves its pixel as it was.
constexpr int32_t kWholeRowsWidth = 48;
inline bool whole_rows(const CoverRows& rows) {
  return !rows.colours && rows.width > 8 && rows.width <= kWholeRowsWidth && (!rows.spans || rows.zero_beyond_spans);
}
void sixteen_lane_cover_canvas_whole_rows(const CoverRows& rows);
void sixteen_lane_cover_layer_row_groups(const CoverRows& rows);

}  // namespace dabworks
