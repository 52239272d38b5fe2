// Layers made for painting: a shape layer cannot take paint, so the brush tools paint into a new
// transparent image layer above it.
#pragma once

#include <cstdint>

class layer;

// The message shown when the layer cannot be made (string list 1).
constexpr int16_t kPaintingLayerFailedMessage = 590;

// A new image layer over the selection's bounds (the canvas without a selection), filled with
// the value, made current above the current layer and recorded; null after message 590 when it
// cannot be made. The two flags are passed as 0 by the brush tools.
layer* new_image_layer_for_painting(int16_t flag_a, int16_t flag_b, uint32_t fill);
