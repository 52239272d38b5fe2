// Scaling a layer item about the document origin.
#pragma once

#include <cstdint>

class cruiser;

// Scales an image-like layer (its pixels resampled bilinearly into planes of the scaled size)
// or each member of a group by the factor, positions and bounds included. Shapes and text are
// scaled by their own code and are left alone here. False when memory runs out (the layer is
// then unchanged).
bool scale_layer_item(cruiser* item, double factor, int16_t flags);
// The "scale_selection" command's scaling: one image layer, or each member of a group, scaled by
// the scaling state's factors about its centre and replaced by its scaled copy with undo; a copy
// that cannot be made leaves its layer as it was. Other kinds are left alone.
void scale_layer_item(cruiser* item);
