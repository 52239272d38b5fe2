// The walk over the tiles under a rectangle of a picture plane: the host hands a context naming
// the picture, the plane and the rectangle, and its procedure is called once per tile, row by
// row and left to right within a row. Hosts use it to save or ready the tiles a write is about
// to change.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"

class picture;

struct contextinfo {
  picture* layer = nullptr;
  int16_t mode = 0;
  int16_t plane = 0;  // the host's plane code
  const Rect* rect = nullptr;  // picture coordinates, bottom and right exclusive
  int32_t words[2] = {0, 0};
  void* host_data = nullptr;  // whatever the procedure needs beyond the above
};

struct tileinfo {
  int16_t column = 0;
  int16_t row = 0;
};

using TileProcedure = void (*)(contextinfo* context, tileinfo* tile);

// Parts of the rectangle left of or above the picture's origin hold no tiles and are skipped;
// an empty rectangle (or none) calls the procedure for no tile.
void for_all_tiles_touching_rect(contextinfo* context, TileProcedure procedure);
