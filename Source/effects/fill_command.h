// The Fill command: the area an edit acts on (the rectangle selection, else the whole current
// image layer over the canvas, or the whole canvas) filled from the Fill With source at the fill
// opacity, as one undoable step.
#pragma once

#include <cstdint>

constexpr int16_t kFillOperation = 48;
constexpr int16_t kOpacityFillOpcode = 145;  // "opac_fill_3"
constexpr int16_t kOpacityFillRecordLength = 22;

// source -1 takes fill_with_setting, else that source for this fill only. An interactive fill is
// recorded to every recording session; a non-interactive one (the canvas code filling a picture
// it has just set up) records nothing and shows nothing. Returns whether pixels were filled.
bool run_fill(int16_t source, bool interactive);
