// Printable colours: while the colours are limited to what the printing inks can show, every
// colour a brush lays down is moved to its nearest printable colour through the ink separation
// tables.
#pragma once

#include <cstdint>

// Set and cleared by the colour commands; off at start.
extern uint8_t printable_colors_only_switch;

// Packed inks (cyan in bits 24-31, magenta, yellow, black in 0-7) to the colour they print; out may
// be inks. Bits 24-31 of the result are 0.
void inks_to_rgb_row(const uint32_t* inks, uint32_t* out, int32_t n);

// Replaces the colour (low 24 bits) by its printable colour while the switch is on; otherwise
// leaves it as it is.
void clamp_to_printable_color(uint32_t* colour);
