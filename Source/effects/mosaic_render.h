// Drawing a canvas's mosaic: the grout colour between the tiles and each tile in its colour,
// over a rectangle of the canvas's colour plane.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

class picture;

// rect: left, top, right, bottom in 16.16 canvas coordinates. whole: the grout changed
// everywhere (the rectangle is then the whole picture). The selection mask byte of each pixel
// is kept. Nothing for a picture that is not a canvas.
void render_mosaic_rect(picture* target, const int32_t rect[4], bool whole);
// Frees every tile of a tile list with its outlines, and every style of a style list; both heads
// are left empty.
void free_mosaic_lists(ListHead* tiles, ListHead* styles);