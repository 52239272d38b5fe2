// Moving the current layer within its list's stacking order.
#pragma once

#include <cstdint>

constexpr int16_t kOpBringToFront = 94;

// The current layer to the top of its own list (inside a group: the top of that group), as one
// undo step, recorded as "floating_bring_to_front".
void bring_current_layer_to_front();
