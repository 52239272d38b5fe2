// Lifting the selection into a floating selection: an image layer made of the selected pixels of
// the canvas or of an image layer, held in that picture's own list of layers and made current.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kFloatOpcode = 31;
constexpr int16_t kFloatRecordLength = 18;
constexpr int16_t kCanvasFloatName = 239;  // an item of string list 1, numbered
constexpr int16_t kLayerFloatName = 115;   // an item of string list 400

// The floating selection, or null (after its alert when memory ran out). use_rectangle: the
// rectangle selection is lifted whole, unless painting is limited by the selection; keep_source:
// the pixels stay where they were (a copy floats); with_undo: one undo step takes it all back.
cruiser* make_floating_selection(canvas* c, cruiser* source, bool use_rectangle, bool keep_source, bool with_undo,
                                 bool switch_tool);

// The current tool becomes the rectangle selection tool unless it is one that moves a floating
// selection (the layer adjuster or a selection tool).
void ensure_floating_tool();

// The session command "float_selection": the lift played again where the selection is then.
bool float_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
