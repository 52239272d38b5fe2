// Clear: the selected area of the canvas takes its paper colour; on an image-like layer it
// becomes transparent (or the paper colour under preserved transparency); without a selection a
// layer that is not pixels is removed.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class BrslEditArea;
class picture;

constexpr int16_t kClearOpcode = 41;

// interactive: with undo, and the command is recorded where it changed a layer.
void clear_selection(BrslEditArea* area, bool interactive);
// The picture's values inside rect (its own coordinates, clipped to it) become fully transparent,
// their colours kept; after its alert nothing is done when the row cannot be had.
void reset_transparency_rect(picture* p, ShortRect rect, bool show_progress);
