// The cover method's row loops on 256-bit registers, for the processors that have them. Each
// does its whole run, the last pixels through masked lanes, and returns how many pixels it did
// (0 where the build has no wide form); they match the narrower loops of methods/cover_rows.cpp
// bit for bit.
#pragma once

#include <cstdint>

namespace dabworks {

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

}  // namespace dabworks
