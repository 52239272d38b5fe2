// The attribute kinds of applying an undo record that trade one value of a layer or the canvas
// with the record's slot: the composite methods and the resolution.
#pragma once

#include "undo_record.h"

class canvas;
class layer;

// One application of kinds 20 and 23; false for other kinds.
bool apply_attribute_step(UndoRecord* record);
// Starts the record of the apply-layer-mask command: the layer's mask link and a full copy of
// its colour plane (whole tiles).
bool begin_apply_layer_mask_undo(canvas* c, layer* item, int16_t operation);
