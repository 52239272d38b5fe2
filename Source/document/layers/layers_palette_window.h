// The Layers palette window: number 30 of the palette list, made at start-up from its palette
// resource and shown at the right of the screen under the bars. It holds the composite method
// pop-up, the opacity slider, the two painting options of the current layer and the list of
// layers, and its arrow opens the palette's own menu. Closing it only hides it; the Window menu
// shows it again.
#pragma once

#include <cstdint>

struct PaletteRecord;

constexpr int16_t kLayersPaletteNumber = 30;
constexpr int16_t kLayersPaletteResource = 30;

// False when the resource is missing or unreadable, or no window could be made.
bool open_layers_palette();
// The palette, its window and objects go (end of the run).
void close_layers_palette();
// Null before start-up made it.
PaletteRecord* layers_palette();
