// Row-by-row edits of a rectangle of a picture in place: the part of a processed rectangle that
// lies outside the selection brought back from the undo copy, a layer's pixels made opaque, and
// a layer's colours replaced keeping its transparency.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;

// After an operation processed the rectangle of the picture, its unselected part is brought back
// from the copy that the current canvas's newest undo record holds. Without memory for the rows
// the rectangle stays as processed.
void restrict_rect_to_selection(picture* p, const ShortRect& rect);
// The top byte of the current layer's values inside the rectangle (document coordinates; null:
// the layer's bounds) becomes 0. The canvas must have a current pixel layer.
void make_layer_rect_opaque(canvas* c, const ShortRect* rect);
// The colour of the current layer's values inside the rectangle becomes the colour's low 24
// bits, every top byte kept.
void fill_layer_rect_colour(canvas* c, const ShortRect* rect, uint32_t colour);
