// Printable colours: while the colours are limited to what the printing inks can show, every
// colour a brush lays down is moved to its nearest printable colour through the ink separation
// tables.
#pragma once

#include <cstdint>

// Set and cleared by the colour commands; off at start.
extern uint8_t printable_colors_only_switch;

// Replaces the colour (low 24 bits) by its printable colour while the switch is on; otherwise
// leaves it as it is.
void clamp_to_printable_color(uint32_t* colour);
