// The selection code's row mixes (new pixels moved towards stored ones by a mask byte, weight
// m x 257 through blend_rgb).
#pragma once

#include <cstdint>

// Per channel a + floor(((b - a) * (f >> 1) + 0x3FFF) / 32768); the top byte of the result is 0.
uint32_t blend_rgb(uint32_t a, uint32_t b, uint32_t f);
// The same rule over all four bytes, the top byte included.
uint32_t blend_argb(uint32_t a, uint32_t b, uint32_t f);
// The mask byte m keeps a new pixel where it is 0 and the stored one where it is 255; outside
// (painting outside the selection, draw mode 1) turns the weight round, 255 - m.
// By the stored word's own top byte; the result takes the stored top byte.
void blend_by_stored_mask(uint32_t* pixels, const uint32_t* stored, int16_t count, bool outside = false);
// By the mask word's top byte; the result takes the stored top byte.
void blend_by_canvas_mask(uint32_t* pixels, const uint32_t* stored, const uint32_t* mask,
                          int16_t count, bool outside = false);
// All four bytes, by the mask word's top byte.
void blend_argb_by_canvas_mask(uint32_t* pixels, const uint32_t* stored, const uint32_t* mask,
                               int16_t count, bool outside = false);
