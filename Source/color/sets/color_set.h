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

// The program's one colour set: its swatch storage and the grid, size and display settings it
// carries. The square size, the names and grid switches, the lock and the sort order are kept
// with the colour palettes' other display settings (color_commands.h).
struct CurrentColorSet {
  TbxHandle block = nullptr;
  int16_t count = 0;
  bool made = false;
  int16_t rows = 1, columns = 1;
  int16_t text_height = 0;
  int16_t spacing = 1;  // 1: grid lines drawn
  int16_t saved_text_height = 14, saved_spacing = 1;
  bool modified = false;
  int16_t first_visible_row = 0;
  int32_t selected = -1;
};
CurrentColorSet& current_color_set_state();

// The block and the number of colours it holds.
TbxHandle& current_color_set();
int16_t& color_set_color_count();

// A block in the layout above; null when memory runs out.
TbxHandle make_color_set_block(const std::vector<NamedColor>& colors);
// Makes the block the current set (the old one is freed) with its number of colours.
void use_color_set(TbxHandle block, int16_t count);
// At quit: the set is freed, and a later start in the same process begins with the program's own
// set, as a new process does.
void release_color_set();
// The current set's swatch nearest to the colour (0x00RRGGBB): the smallest sum of the squared
// differences of red, green and blue, the first of equal ones. Fills exact (the swatch is the
// colour itself), its colour and its name; false, colour 0 and an empty name when there is no
// set or it is empty.
bool find_nearest_swatch(uint32_t color, bool* exact, uint32_t* swatch_color, std::string* name);
// The index of that colour, -1 when the set is empty; exact (when given) tells whether it is the
// colour itself.
int32_t nearest_color_set_index(uint32_t color, bool* exact = nullptr);
