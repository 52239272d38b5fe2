// Watercolour and liquid-ink layers keep their paint in planes of their own beside the pixel
// plane, and are made the same way: covering the canvas with the layer margin, whole tiles, linked
// above the current layer (or on top) with undo, and made current.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "PicDB/tile_data_type.h"

class canvas;
class layer;
class picture;

// Gives a plane member of the picture a new database of the picture's size; false when it
// cannot be had.
bool make_layer_plane(picture* target, int16_t member, uint32_t constant, tile_data_type kind);
// Sizes a new layer (lists empty, its pixel plane filled with the constant) to cover rect;
// false when the pixel plane cannot be had. The size is rounded up to whole tiles.
bool shape_special_layer(layer* target, const ShortRect& rect, int32_t origin_h, int32_t origin_v,
                         uint32_t pixel_constant);
// The canvas's bounds grown by the layer margin.
ShortRect canvas_margin_rect(const canvas* c);
// Links the layer into the canvas with undo under the operation and makes it current: on top of
// the canvas's list, or just above the current layer when above_current is set.
void link_special_layer(canvas* c, layer* item, bool above_current, int16_t operation);
// The name pattern (a "%d" in item `index` of string list 1) with the next free number.
void name_special_layer(canvas* c, layer* item, int16_t index);
