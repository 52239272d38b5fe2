// Trimming layers to their content, for the Trim command of the layer commands (which begins the
// undo record of kind 21 that the trim fills).
#pragma once

class BrslEditArea;
class cruiser;

// A group trims every member (recursively), then its bounds are recomputed and, when it is the
// canvas's current layer, it is made current again. An image layer that is not a placed or
// transformed reference becomes current and loses the rows and columns at its edges where
// nothing is opaque, through resize_layer: the old planes go into the current canvas's newest
// undo record and its pixels keep their canvas places. An empty layer, another kind, or a layer
// holding wet paint is left unchanged.
void trim_layer(BrslEditArea* area, cruiser* item);
