// The cover method's row loops: a run of pixels takes the paint (one colour, or one a pixel) by
// each pixel's weight, on the canvas (the top byte kept) or over a layer (the opacity growing).
// Each takes the widest lanes the processor has and finishes the run on the narrower ones; both
// match kernels::mix and kernels::cover_layer bit for bit, pixels of weight 0 untouched.
#pragma once

#include <cstdint>

namespace dabworks {

void cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n);
void cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint, int32_t n);

// The narrow (128-bit) forms alone, over the whole run, as a processor without the wide lanes
// runs them: the tests hold them against the wide forms and the per-pixel kernels.
void narrow_cover_canvas_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                             int32_t n);
void narrow_cover_layer_run(uint32_t* line, const uint16_t* weights, const uint32_t* colours, uint32_t paint,
                            int32_t n);

}  // namespace dabworks
