// The cover method's row loops: a run of pixels takes the paint (one colour, or one a pixel) by
// each pixel's weight, on the canvas (the top byte kept) or over a layer (the opacity growing).
// Each takes the widest lanes the processor has and finishes the run on the narrower ones; both
// match kernels::mix and kernels::cover_layer bit for bit, pixels of weight 0 untouched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "built_dab.h"

namespace dabworks {

void cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n);
void cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n);

// A dab's rows within one tile, for the same mixes in one call: a small dab has a dozen short
// rows, and setting the lanes up again for each cost as much as mixing them. Row k's pixels
// start at line + k line_stride, its weights at weights + k weight_stride, its colours (where
// the paint varies) at colours + k colour_stride; its paint lies within the row's span moved by
// span_shift and cut to the width, or across the width where there are no spans.
struct CoverRows {
  uint32_t* line = nullptr;
  size_t line_stride = 0;
  const uint16_t* weights = nullptr;
  size_t weight_stride = 0;
  const uint32_t* colours = nullptr;
  size_t colour_stride = 0;
  const RowSpan* spans = nullptr;
  // Whether every weight beyond the rows' spans is zero, as a stamp's are: then a form may mix
  // the rows whole, as a zero weight leaves its pixel as it was.
  bool zero_beyond_spans = false;
  int32_t span_shift = 0;
  int32_t width = 0;
  int32_t rows = 0;
  uint32_t paint = 0;
};

void cover_canvas_rows(const CoverRows& rows);
void cover_layer_rows(const CoverRows& rows);

// Each row's run of the block, as the run loops take it.
template <typename Run>
inline void each_cover_row(const CoverRows& k, Run run) {
  for (int32_t y = 0; y < k.rows; ++y) {
    int32_t a = 0, e = k.width;
    if (k.spans) {
      a = std::max(0, k.spans[y].begin + k.span_shift);
      e = std::min(k.width, k.spans[y].end + k.span_shift);
      if (e <= a) continue;
    }
    run(k.line + static_cast<size_t>(y) * k.line_stride + a, k.weights + static_cast<size_t>(y) * k.weight_stride + a,
        k.colours ? k.colours + static_cast<size_t>(y) * k.colour_stride + a : nullptr, k.paint, e - a);
  }
}

// The narrow (128-bit) forms alone, over the whole run, as a processor without the wide lanes
// runs them: the tests hold them against the wide forms and the per-pixel kernels.
void narrow_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                             int32_t n);
void narrow_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                            int32_t n);

}  // namespace dabworks
