// Mirroring one layer: in place (Flip Horizontal or Vertical with layers as the target), or also
// moved to the mirrored side of the document (the canvas flips). An image layer is replaced by a
// mirrored copy in its place in the stack, both noted in the undo record the command began; a
// group of image layers has its members flipped in place; a shape (or a group of shapes) has its
// points mirrored, a selected one about the middle of all the selected layers (taken by
// begin_shape_flip), in a canvas flip about the document's middle. Other kinds are left as they
// are: the commands commit them to pixels first.
#pragma once

#include "ShortRect.h"
#include "document/tree/ListNode.h"

class cruiser;

// The selected layers' common middle, before the first of them is flipped in place.
void begin_shape_flip(bool horizontal);
void flip_layer_horizontal(cruiser* item, bool move);
void flip_layer_vertical(cruiser* item, bool move);
// Mirrors every frisket of the list (groups through their members) about the rectangle's
// vertical centre line (horizontal) or horizontal centre line, recomputing their bounds.
void mirror_frisket_list(ListHead& list, const ShortRect& rect, bool horizontal);
