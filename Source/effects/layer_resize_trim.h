// Trimming layers to their content, for the Trim command of the layer commands (which begins the
// undo record of kind 21 that the trim fills).
#pragma once

class canvas;
class cruiser;

// A group trims every member (recursively), then its bounds are recomputed and, when it is the
// canvas's current layer, it is made current again. An image layer that is not a placed or
// transformed reference becomes current and is cut down to its content; its planes as they were
// go into the canvas's newest undo record. An empty layer, another kind, or a layer holding wet
// paint is left unchanged.
void trim_layer(canvas* edit_area, cruiser* item);
