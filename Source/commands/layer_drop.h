// Dropping the selected layers of one document onto another document's window: the outline the
// drag shows at the pointer, and the copy of the layers into the other document.
#pragma once

#include "ShortPoint.h"
#include "ShortRect.h"

class canvas;

// An exclusive-or outline of the layers' size centred on the point (window coordinates of the
// drop target); drawn a second time at the same place it goes again. The target's window stays
// the current port.
void draw_layer_drop_outline(ShortPoint point, const ShortRect& layers_bounds);
// The selected items of the source (a canvas, or a group when called for an open group) into the
// destination, each copy after its existing items with its undo record and redraw.
void copy_selected_layers_to_canvas(canvas* source, canvas* destination);
