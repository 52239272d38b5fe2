// The current (painting) colour and the background colour, as 0x00RRGGBB, and their place in
// the preference record: the shell hands in the record's two colour fields once, so that the
// colours can be taken from and stored into the preferences without this area knowing the
// record. Interface thread only.
#pragma once

#include <cstdint>

struct CurrentColours {
  uint32_t current = 0x000000;
  uint32_t background = 0xFFFFFF;
};
CurrentColours& current_colours();

// Black on white, as the program starts before any preference is read.
void reset_current_colours();

// The preference record's fields for the current and the background colour (null: none).
void set_colour_preference_fields(uint32_t* current, uint32_t* background);
// Takes both colours from the preference record: the background first, then the current one.
void load_colours_from_preferences();
// Writes both colours into the preference record.
void save_colors_to_preferences();

// The current painting colour, which fills and the brush engine paint with. It lives in the
// word the brush engine was handed at start-up (its colour pair), so both always agree.
uint32_t painting_colour();
void set_painting_colour(uint32_t colour);

// A variant that carries its own colours makes them the current and background colours, and the
// current one the painting colour.
void set_colors_from_variant(uint32_t foreground, uint32_t background);
