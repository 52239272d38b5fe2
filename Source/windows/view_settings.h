// Program-wide settings of the document views, set from the preferences.
#pragma once

#include <cstdint>

// The colour (0x00RRGGBB) painted around the image in every document view; the compositor fills
// the same colour around the canvas.
uint32_t document_background_colour();
void set_document_background_colour(uint32_t colour);
constexpr uint32_t kDefaultDocumentBackground = 0x606060;

// While clear, bounds updates of layers do not redraw the screen.
bool document_redraw_enabled();
void set_document_redraw_enabled(bool enabled);

// Whether the brush tools move a ghost over the canvas, and which kind the edit areas hand out.
struct BrushGhostPreferences {
  uint8_t show_ghost = 1;
  uint8_t enhanced = 0;
};
BrushGhostPreferences& brush_ghost_preferences();
