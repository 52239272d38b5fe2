// The layer commands' attribute services that undo and the palette share.
#pragma once

#include <cstdint>

class cruiser;
class picture;

// For the current canvas's current layer: 0 when its first masking flag is clear (and for a
// group, a shape, a text layer or none), 1 when both flags are set, 2 when only the first is.
// The canvas's copies of the current layer's masking flags take the layer's.
int16_t get_layer_masking_mode();
// Only for a picture with friskets and no mask selection: with make_undo a feather record
// (operation 97) is opened first, and error 249 reported when it cannot be; then the value is
// stored, handed to the friskets, and they are rendered into the picture's mask again. False
// when nothing was done.
constexpr int16_t kNoPathToFeatherAlert = 348;
// False, with alert 348 and the feather control back at its previous value, for a layer without
// paths or while the selection is a pixel mask.
bool apply_layer_feather(picture* target, int32_t feather, bool make_undo);
