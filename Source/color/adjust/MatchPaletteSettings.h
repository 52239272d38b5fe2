// What Match Palette keeps for the run: how far the target's colour and brightness statistics
// move toward the source's, how their spreads change, the amount of it all, and which listed
// document window is the source (1-based).
#pragma once

#include <cstdint>

struct MatchPaletteSettings {
  double match_color = 0;                // 0 .. 1
  double match_color_variation = 0;      // -1 .. 1
  double match_brightness = 0;           // 0 .. 1
  double match_brightness_variation = 0; // -1 .. 1
  double match_amount = 1;               // 0 .. 1
  int16_t source_item = 1;
};
