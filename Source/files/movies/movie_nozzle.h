// An image hose's nozzle made from the current movie: every frame one cell of a grid, the new
// document captioned with the layout the nozzle loader reads.
#pragma once

#include <cstdint>

struct NozzleGrid {
  int32_t rows = 1;
  int32_t columns = 1;
};
// The smallest grid from frames cells on whose rows and columns are near to square.
NozzleGrid nozzle_grid_for_frames(int32_t frames);
// Whether a grid of cells this size makes a picture the program can hold; when it cannot, the
// artist is told so and false comes back.
bool nozzle_grid_fits(NozzleGrid grid, int32_t cell_height, int32_t cell_width);

void make_nozzle_from_movie();
