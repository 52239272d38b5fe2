// The watercolour layer's row in the Layers list shows its paint moving: while a step leaves the
// layer wet its kind icon runs through fourteen frames with the tick count, and it shows the
// plain watercolour icon again once the layer is dry.
#pragma once

#include <cstdint>

class cruiser;
class water_color_layer;

constexpr int16_t kDryWaterColorIcon = 132;
constexpr int16_t kFirstWetWaterColorIcon = 144;
constexpr int16_t kWetWaterColorIconFrames = 14;

// The icon a step shows: the dry icon, or the frame for the tick count.
int16_t water_color_step_icon(bool dry, uint32_t ticks);
// After a step: when the Layers list is present and shown and the layer's icon changed, its row
// is drawn at once with the new icon.
void animate_water_color_layer_row(water_color_layer* l);
// The frame last drawn for the animated layer, the dry icon for any other.
int16_t water_color_layer_icon(const cruiser* item);
