// The cover mix's row loop on 256-bit registers, for the processors that have them. It does the
// whole blocks of eight from the start of its run and returns how many pixels it did; the
// engine's four-lane loop does the rest and stands as the reference, which this matches bit for
// bit. (The stamp stays on four lanes: its table lookups gather no faster on wider ones.)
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

}  // namespace dabworks
