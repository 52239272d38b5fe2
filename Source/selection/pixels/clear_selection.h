// Clear: the selected area of the canvas takes its paper colour; on an image-like layer it
// becomes transparent (or the paper colour under preserved transparency); without a selection a
// layer that is not pixels is removed.
#pragma once

#include <cstdint>

class BrslEditArea;

constexpr int16_t kClearOpcode = 41;

// interactive: with undo, and the command is recorded where it changed a layer.
void clear_selection(BrslEditArea* area, bool interactive);
