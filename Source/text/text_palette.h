// What the text palette holds for new text: the point size a new text layer starts with.
#pragma once

#include <cstdint>

struct TextPaletteState {
  int32_t point_size = 24 << 16;  // 16.16 points
};
TextPaletteState& text_palette_state();

float text_palette_point_size();
