// Colouring the tiles of a boundary bitmap: every 4-connected region of clear bits takes the
// average colour of the source pixels it covers.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class picture;

// rect is in source coordinates and the bitmap covers it (rows of (width + 7) / 8 bytes, a set
// bit a boundary pixel); the caller's bitmap is not changed. destination null writes into the
// source, destination_origin null at rect's own top-left. Unless quiet a cancellable progress
// is shown; a cancel stops after the regions written so far.
void fill_cells_with_average(picture* source, const ShortRect& rect, picture* destination,
                                    const ShortPoint* destination_origin, const uint8_t* bitmap, bool quiet);
