// The magic wand's colour quantisation: the cell of a colour in its membership cube is
// red cell + 64 x blue cell + 2048 x green cell, with red and green cut to 6 bits and blue to
// 5. The cell numbers come from two lookup tables filled once at start-up.
#pragma once

#include <cstdint>

// value >> 2, for red.
extern uint8_t wand_red_cells[256];
// First half value >> 3 (blue), second half value >> 2 (green).
extern uint8_t wand_blue_green_cells[512];

void init_wand_quantize_tables();
// The cube cell of a colour, through the tables.
int32_t wand_colour_cell(uint8_t red, uint8_t green, uint8_t blue);
