// The session commands that end a floating selection's life: "drop_floating_selection", which
// composites the current layer into the canvas and leaves it in the stack, and
// "delete_floating_selection", which takes the selected layers out with undo; and which layer
// becomes current after the current one goes.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDeleteFloatingOpcode = 33;
constexpr int16_t kDropFloatingOpcode = 34;
constexpr int16_t kDropFloatingRecordLength = 10;
constexpr int16_t kDeleteLayersUndo = 49;
constexpr int16_t kRemoveLayerUndoKind = 4;

// The canvas's current layer composited into the canvas inside their overlap, as one undo step,
// recorded. masked: through the layer's combine (transparency, method, opacity); otherwise the
// layer's colours replace the canvas's and every mask byte of the canvas stays. Without a current
// layer or an overlap only the undo step and the record are made.
void drop_current_layer(canvas* c, bool masked);
// The layer to make current when the current canvas's current layer leaves: the following
// sibling first (next_) or the preceding one first (previous_), the holding group at the end of
// a group's list; null when the layer is not current or no candidate qualifies.
cruiser* next_layer_after_removal(cruiser* item);
cruiser* previous_layer_after_removal(cruiser* item);
// The cut's removal: the layer leaves the stack (with undo: a record of kind 4 that holds it, and
// the "delete_floating_selection" record); a current layer leaves the canvas itself current.
void remove_layer(canvas* c, cruiser* item, bool with_undo);
bool drop_floating_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                     void* argument);
bool delete_floating_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);
