// The opacity and feather values of the layers: applying the "layer-opacity" value to the
// selected layers with undo and a script record, and the feather shown for the current layer.
#pragma once

#include <cstdint>

class cruiser;

constexpr int16_t kOpFloatingOpacity = 98;
constexpr int16_t kOpOpacityChange = 212;

// A group or text changes nothing; a shape takes the opacity as it is, another layer with an
// undo record of its earlier opacity. 0x10000 and above are stored as 0xFFFF.
void apply_layer_opacity(cruiser* item, int32_t opacity);
// A group passes the value on to its members at any depth.
void apply_opacity_to_item(cruiser* item);
void apply_opacity_to_selected_layers();
// Sets feather_choice and the controls that show it.
void set_feather_choice(int32_t value);
