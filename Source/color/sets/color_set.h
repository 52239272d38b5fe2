// The current colour set: the named colours the colour selectors and the Color Sets palette
// offer. It is one relocatable block of 28-byte entries followed by the entries' names; an
// entry's second 32-bit word is its colour (0x00RRGGBB) and its fourth the offset, inside the
// block, where its NUL-terminated name starts. The program's own set is made on first use.
// Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_basics.h"

constexpr int32_t kColorSetEntryBytes = 28;
constexpr int32_t kColorSetColorWord = 1;
constexpr int32_t kColorSetNameWord = 3;

struct NamedColor {
  std::string name;
  uint32_t color = 0;  // 0x00RRGGBB
};

// The block and the number of colours it holds.
TbxHandle& current_color_set();
int16_t& color_set_color_count();

// A block in the layout above; null when memory runs out.
TbxHandle make_color_set_block(const std::vector<NamedColor>& colors);
// Makes the block the current set (the old one is freed) with its number of colours.
void use_color_set(TbxHandle block, int16_t count);
// The name of the current set's colour nearest to the colour (0x00RRGGBB): the smallest sum of
// the squared differences of red, green and blue, the first of equal ones. True when it is the
// colour itself; false with an empty name when the set is empty.
bool nearest_color_set_name(uint32_t color, std::string* name);

// A 256-entry palette (0x00RRGGBB) becomes the current set: its distinct colours, in order.
void color_set_from_palette(const uint32_t* palette);
// The colour (its low 24 bits) is added at the end of the current set, without a name.
void add_color_to_color_set(uint32_t color);
