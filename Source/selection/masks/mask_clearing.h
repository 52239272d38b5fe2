// Emptying masks: a mask channel's values over a rectangle, the mask of a channel row, and the
// current layer's own transparency made opaque. They write directly into the tiles: the caller
// opens the undo step first.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
struct ChannelEntry;
struct MaskChannel;

constexpr uint8_t kClearedMaskValue = 255;

// Every value of the mask inside rect (the mask's own coordinates, clipped to it) becomes 255.
void clear_mask_rect(MaskChannel* mask, const ShortRect& rect);
// The mask of a row of kind 2, 3 or 4 over rect; for the current layer's layer mask the
// rectangle is in the layer's pixel coordinates and is moved by the layer's position and the
// mask's top left first. Other rows keep what they have.
void clear_channel_rect(const ChannelEntry* entry, const ShortRect& rect);
// Byte 3 of every colour pixel of the canvas's current layer becomes 0 (opaque) over the layer
// (or over rect, in the layer's coordinates); message 11 when its row cannot be had.
void clear_layer_mask_bytes(canvas* c, const ShortRect* rect);
