// Moving layers by whole pixels: the drag offset the compositor shows dragged layers at, the
// offset a move applies, and the per-layer moves.
#pragma once

#include <cstdint>

class canvas;
class cruiser;

// Non-zero while selected layers or a floating selection are being dragged: the compositor
// draws every selected layer (and what lies in a selected group) moved by it.
extern int16_t drag_offset_h;
extern int16_t drag_offset_v;
// The offset translate_layer_by_drag applies, horizontal then vertical.
extern int16_t layer_move_offset[2];

// Moves the item by layer_move_offset with the redraw of its old and new area; the document is
// marked changed.
void translate_layer_by_drag(cruiser* item);
// Moves the item by the offset without redraw or record; a group's members and an image layer's
// floating selections move with it.
void move_layer_by(cruiser* item, int16_t dh, int16_t dv);
// Redraws the item's area of the canvas (the whole canvas when the item is the canvas).
void update_layer_area(canvas* c, cruiser* item);
