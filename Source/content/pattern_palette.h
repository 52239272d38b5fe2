// The Patterns palette (palette 5): the current pattern's cell that opens the pattern selector,
// its name, and the pattern tiled in a preview whose origin the user drags. Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_event.h"

class quickdraw_rect_object;

constexpr int16_t kPatternsPalette = 5;
constexpr int16_t kPatternsPaletteResource = 5;
constexpr int16_t kPatternOriginCursor = 205;

struct PatternOrigin {
  int16_t row = 0;
  int16_t column = 0;
};
PatternOrigin& pattern_origin();

// The rows of the current pattern as it tiles (its tiling type and offset), from the pattern
// origin; white without a current pattern.
void draw_current_pattern(uint32_t* pixels, int32_t rows, int32_t columns);
// A drag in the preview moves the origin against the pointer; the preview follows at once.
int32_t track_pattern_origin(quickdraw_rect_object* area, const TbxEventRecord* event);

// Made hidden at start-up, as the other palettes of the palette list that open on demand; its
// tiling and size controls show the pattern current already.
bool open_patterns_palette();
void close_patterns_palette();
// The palette's areas, "Current Pattern" and "Pattern Preview", and its offset and scale sliders.
void init_pattern_palette_objects();
