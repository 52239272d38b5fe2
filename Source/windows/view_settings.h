// Program-wide settings of the document views, set from the preferences.
#pragma once

#include <cstdint>

#include "app/files/BrushGhostPreferences.h"

// The colour (0x00RRGGBB) of the view around the image in every document window; the compositor
// fills the same colour around the canvas. The preferences change it; 0x606060 at start.
uint32_t& surround_color();
constexpr uint32_t kDefaultSurroundColor = 0x606060;

// While clear, bounds updates of layers do not redraw the screen.
bool document_redraw_enabled();
void set_document_redraw_enabled(bool enabled);

// Whether the brush tools move a ghost over the canvas, and which kind the edit areas hand out:
// the preference record's own bytes, so that the user's choice is the one kept.
BrushGhostPreferences& brush_ghost_preferences();
