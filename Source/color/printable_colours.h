// Printable colours: while the colours are limited to what the printing inks can show, every
// colour a brush lays down is moved to its nearest printable colour through the ink separation
// tables.
#pragma once

#include <cstdint>

// Set and cleared by the colour commands; off at start.
extern uint8_t printable_colors_only_switch;

// Replaces the colour by the colour its inks print (bits 24-31 become 0) while the switch is
// on; otherwise leaves it as it is, bits 24-31 included.
void clamp_to_printable_color(uint32_t* colour);
