// The colour under the brush that blending and smearing brushes load before they deposit: one
// point for a small brush, for a larger one the mean of five points taken in paint absorption
// space, so that colours mix like pigments. The painting context of the stroke decides which
// colour counts: a mask being painted, the colour picked up through a layer, a layer's free
// transparency (read over white) and the selection's limits.
#pragma once

#include <cstdint>

class picture;

// The colour at (h, v) of the picture (its own coordinates) on a plane (code as for
// get_plane_pixel), for a brush of the given size (16.16 pixels).
uint32_t sample_pickup_color(picture* p, int16_t plane, int16_t h, int16_t v, int32_t size);
// A layer pixel as it shows over white: each channel lightened by the pixel's transparency.
uint32_t over_white(uint32_t pixel);
