// The refresh every layer command runs after it changed the layer stack.
#pragma once

#include <cstdint>

// Control identifier of the Layers palette's list.
constexpr int16_t kControlLayerList = 192;

// Lists the current document's layers again and redraws the palette's list.
void refresh_layers_palette();
