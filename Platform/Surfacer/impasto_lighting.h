// Lighting a row of composited colours by the depth under it: the row's own depths give each
// value its left neighbour, the row above its upper one. The top byte of each depth is the share
// of the light the pixel takes (255 fully lit, 0 left as it is).
#pragma once

#include <cstdint>

#include "CEmap.h"

// current[-1] must be readable: it is the left neighbour of the first value. Colours keep their
// top byte.
void apply_impasto(CEmap* map, uint32_t* colours, const uint32_t* current, const uint32_t* previous,
                   int16_t count);
// The same for the pixels of one layer, whose top byte is their transparency (255 clear): a
// value lights only as far as it is opaque, so clear pixels keep their colour. The canvas's top
// byte is its selection, not a transparency: with is_canvas set this is apply_impasto.
void apply_impasto_alpha(CEmap* map, uint32_t* colours, const uint32_t* current, const uint32_t* previous,
                         int16_t count, uint8_t is_canvas);
