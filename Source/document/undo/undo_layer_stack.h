// The layer-stack steps of applying an undo record: layers added, deleted, reordered, distorted,
// dropped, exchanged, grouped and wrapped. A layer that leaves the stack moves into the record and
// comes back from there on the next application; the caller switches the paired kinds.
#pragma once

#include "document/undo/undo_record.h"

class cruiser;

// Notes an item in the record's moved-items list (appended); false when no block could be had,
// in which case undo will not restore that item's place.
bool note_moved_item(UndoRecord* record, cruiser* item, ListNode* after, cruiser* partner);

// One application of a layer-stack kind (3, 4, 5, 8 to 15; 6 and 7 after their plane exchange).
// False for kinds that are not layer-stack kinds.
bool apply_layer_stack_step(UndoRecord* record);
