#include "text/text_palette.h"

TextPaletteState& text_palette_state() {
  static TextPaletteState state;
  return state;
}

float text_palette_point_size() { return static_cast<float>(text_palette_state().point_size / 65536.0); }
