// The periodic line patterns of the custom tile effect: a few segments in a unit cell, repeated
// over the plane by two lattice translations, scaled and turned by the settings, centred on the
// rendered rectangle and drawn as one-pixel lines into its boundary bitmap.
#pragma once

#include <cstdint>

struct TilingPoint {
  double x = 0.0, y = 0.0;  // pattern units; y grows downwards like picture rows
};

struct TilingEdge {
  int32_t from = 0, to = 0;  // vertex indices
};

struct TilingPattern {
  TilingPoint* vertices = nullptr;
  TilingEdge* edges = nullptr;
  int32_t vertex_count = 0;
  int32_t edge_count = 0;
  TilingPoint lattice_a;
  TilingPoint lattice_b;
  double base_scale = 1.0;  // added to the user's scale: pixels per pattern unit
};

// Each returns a new pattern, or null when memory is lacking.
TilingPattern* new_hexagon_tiling();
TilingPattern* new_square_tiling();
TilingPattern* new_triangle_tiling();
TilingPattern* new_cross_tiling();
TilingPattern* new_dodecagon_tiling();
TilingPattern* new_split_dodecagon_tiling();
void free_tiling_pattern(TilingPattern* pattern);

// The rectangle being rendered, in source coordinates, with its size: set by the bitmap builder
// for the drawing below.
struct TilingRect {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t width = 0, height = 0;
};
TilingRect& tiling_rect();

// Draws every segment of every lattice cell that meets the rectangle (0, 0, width, height) into
// the bitmap (rows of row_bytes bytes, the most significant bit the leftmost pixel).
void draw_tiling(const TilingPattern* pattern, uint8_t* bitmap, int32_t row_bytes);
// The cell procedure of the drawing: draws the cell of lattice point (i, j) and answers 1 when
// its bounding box meets the rectangle, else 0 (and draws nothing).
int32_t draw_tile_edges(int32_t i, int32_t j);
