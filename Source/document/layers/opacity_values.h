// The opacity and feather values of the layers: applying the "layer-opacity" value to the
// selected layers with undo and a script record, and the feather shown for the current layer.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class cruiser;

constexpr int16_t kOpFloatingOpacity = 98;
constexpr int16_t kOpOpacityChange = 212;
constexpr int16_t kOpFloatingFeather = 97;
constexpr int16_t kOpacityParamLabel = 119;  // of string list 24
constexpr int16_t kFeatherParamLabel = 120;

// A group or text changes nothing; a shape takes the opacity as it is, another layer with an
// undo record of its earlier opacity. 0x10000 and above are stored as 0xFFFF.
void apply_layer_opacity(cruiser* item, int32_t opacity);
// A group passes the value on to its members at any depth.
void apply_opacity_to_item(cruiser* item);
// One step of undo for all the selected layers (their own opacity records join the command's
// group), then opcode 98 with the value.
void apply_opacity_to_selected_layers();
// "floating_opacity" (0.0 to 1.0) and "floating_feather" (0.0 to 50.0), each a 16.16 value.
bool floating_opacity_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floating_feather_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Sets feather_choice and the controls that show it.
void set_feather_choice(int32_t value);
