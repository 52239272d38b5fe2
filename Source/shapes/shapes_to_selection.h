// Convert to Selection: every selected closed shape, and every shape inside a selected group,
// becomes a frisket of the canvas and leaves the layer stack; the friskets are then the whole
// selection. One undo step takes it back; the conversion is recorded as "convert_to_selection".
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;
class cruiser;

constexpr int16_t kConvertToSelectionOpcode = 175;
// Shown once after a conversion that left an open shape, or one without memory for its
// frisket, in the layer stack.
constexpr int16_t kShapeNotConvertedAlert = 541;

// A current canvas with a current layer and a selected closed shape (at any depth of a selected
// group).
bool can_convert_to_selection();
// False without a current canvas; otherwise the conversion (when a document window is open)
// and its record.
bool run_convert_to_selection();
// The per-layer step: a closed shape becomes the first frisket of the current canvas and is
// removed with undo; an open one is left and noted as not converted; a group's members at
// every depth are visited.
void convert_shape_layer_to_frisket(cruiser* item);
bool convert_to_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
