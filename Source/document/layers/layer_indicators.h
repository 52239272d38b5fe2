// "Show Layer Indicators" (control 197, menu condition 44): the layer adjuster marks the corners
// of every selected layer, not only of those it can transform.
#pragma once

#include <cstdint>

constexpr int16_t kLayerIndicatorsControl = 197;
// 0 at start.
uint8_t& show_layer_indicators();
