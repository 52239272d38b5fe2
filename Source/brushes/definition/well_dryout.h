// The well's dryout as its slider and the sessions carry it: the natural log of the distance (in
// pixels) after which the well has run dry, 16.16, with exactly 10.0 kept for a well that never
// runs dry, so that the slider moves evenly through short and long dryouts and its right end
// switches the dryout off.
#pragma once

#include <cstdint>

struct BrushVariantRecord;

inline constexpr int32_t kNoDryout = 0xA0000;

// The dryout value of a brush: kNoDryout when it does not taper, else ln of its distance.
int32_t dryout_value(const BrushVariantRecord& b);
// The value into the brush: kNoDryout stops the taper and keeps the distance for later, any other
// value (even one outside the slider's range) tapers over e^value pixels.
void set_dryout(BrushVariantRecord& b, int32_t value);
