// The attribute and mask kinds of applying an undo record: the composite methods and the
// resolution trade with the record's slots; mask channels and layer masks are taken out into the
// record and given back.
#pragma once

#include "document/undo/undo_record.h"

class canvas;
class layer;

// One application of kinds 20, 23 and 33 to 39 (35 aside); false for other kinds.
bool apply_attribute_step(UndoRecord* record);
// Starts the record of the apply-layer-mask command: the layer's mask link and a full copy of
// its colour plane (whole tiles).
bool begin_apply_layer_mask_undo(canvas* c, layer* item, int16_t operation);
