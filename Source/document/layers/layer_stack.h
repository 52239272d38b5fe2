// Taking an item out of its list, and moving an item or the whole content of a canvas.
#pragma once

#include <cstdint>

class canvas;
class cruiser;

// Set (the default): unlink_layer_from_stack notes each removal in the open undo record.
extern uint8_t undoable_layer_removal;

// Removes the item from its parent's list (a group that held it fits its members again); when it
// was the canvas's current layer, its neighbour by previous_layer_after_removal, or the canvas,
// becomes current. The clone source stops being one.
void unlink_layer_from_stack(canvas* owner, cruiser* item);

