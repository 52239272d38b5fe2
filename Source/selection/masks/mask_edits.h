// Whole-mask edits built on rows of 32-bit values: taking the current canvas's selected area out
// of a layer's transparency, and moving the canvas's selection mask by whole pixels.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class layer;
struct ChannelEntry;

// The new transparency t of a target byte under the canvas mask byte c: a fully selected pixel
// becomes fully transparent, an unselected or already transparent one stays, and a partly
// selected one becomes at least as transparent as it is unselected.
uint8_t erase_selected_byte(uint8_t t, uint8_t c);

// Removes the current canvas's selected area from l's transparency over rect (l's coordinates,
// clipped to l). Nothing happens without a current canvas or when two rows cannot be had.
void erase_selection_from_layer(layer* l, ShortRect rect, bool show_progress);
// The same for the mask channel the channel-list entry names (its low byte per value) over rect
// (canvas coordinates).
void erase_selection_from_channel(ChannelEntry* entry, ShortRect rect, bool show_progress);

// Moves c's selection mask by (dh, dv) pixels; what no source reaches becomes unselected (255).
// The colour bytes of every value stay.
void translate_mask(canvas* c, int32_t dh, int32_t dv);
