// Posterize Using Color Set: every pixel of the area an edit acts on (the selection, the current
// layer or the canvas) becomes the nearest colour of the current colour set, its top byte kept,
// as one undoable step.
#pragma once

#include <cstdint>

constexpr int16_t kPosterizeColorSetOpcode = 126;

// The nearest swatch colour (0x00RRGGBB) of recent colours, kept four at a time: a hit counts its
// use, a miss replaces the least used entry once all four are filled.
class PosterizeCache {
 public:
  uint32_t Nearest(uint32_t colour);

 private:
  struct Entry {
    uint32_t source = 0, result = 0;
    uint32_t uses = 0;
  };
  Entry entries_[4];
  int32_t filled_ = 0;
};

// The first swatch at the smallest squared distance from the colour.
uint32_t nearest_swatch_colour(uint32_t colour);
