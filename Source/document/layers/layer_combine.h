// Choosing the tile engine's combine procedure for one item from its settings: opacity, the
// mask-view flag, composite method, its own transparency used (plain or inverted) and the
// drawing limits of the selection.
#pragma once

#include <cstdint>

class picture;

// accumulate: the procedures also build up the transparency (source over destination) where
// the destination's mask is not used, for a transparent result.
void setup_layer_combine_for_document(picture* item, uint8_t accumulate);
