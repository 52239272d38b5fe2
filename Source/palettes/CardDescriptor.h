// One card of a card window as its builder is given it: where its palette's objects come from,
// its palette index (also the page id), what it starts as and the content height wanted.
#pragma once

#include <cstdint>

struct CardDescriptor {
  int16_t source_window_id = 0;  // the window whose page holds the palette's objects
  int16_t palette_index = 0;
  int16_t value = -1;
  int16_t menu_id = -1;  // the palette's options menu, -1 for none
  char control_name[64] = {};  // NUL-terminated; empty for none
  uint8_t open = 0;
  uint8_t shown = 0;
  int16_t content_height = 0;
};
