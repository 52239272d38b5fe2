// A document defined as a pattern (it tiles seamlessly) is shifted under the pointer with Shift
// and the space bar held: the image wraps round, so that its seams come into view.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class canvas;

// The session command of a pattern shift: the horizontal and vertical shift, 16-bit each.
constexpr int16_t kPatternShiftOpcode = 144;

// The canvas tiles seamlessly.
bool canvas_is_pattern(canvas* c);
// Follows the pointer from the press until the button comes up; the image is shifted by the
// document distance moved, wrapping round, and the shift recorded.
void pattern_shift_drag(const Vantyr::Brisal::Tools::DocMousePoint& point);
// The colour plane shifted by (dh, dv) whole pixels with wrap-around.
void shift_pattern(canvas* c, int32_t dh, int32_t dv);
