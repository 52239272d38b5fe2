// Watercolour and liquid-ink layers keep their paint in planes of their own beside the pixel
// plane, and are made the same way: covering the canvas with the layer margin, whole tiles, linked
// above the current layer (or on top) with undo, and made current.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <new>

#include "PicDB/tile_data_type.h"
#include "ShortRect.h"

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
// Puts the copy in the special layer's place in its list, with undo: the old layer, no longer
// selected, is removed (kept for undo) and the copy noted as inserted after the item that
// preceded it.
void put_copy_in_place_of(layer* old, layer* copy);
// The name pattern (a "%d" in item `index` of string list 1) with the next free number.
void name_special_layer(canvas* c, layer* item, int16_t index);

// One of a special layer's own planes: its member, starting constant and kind of data.
struct SpecialPlane {
  int16_t member;
  uint32_t constant;
  tile_data_type kind;
};
// Shapes a freshly allocated layer (null: the allocation failed) to cover the canvas with the
// layer margin, its pixel plane filled with the constant, and gives it its own planes. On any
// failure the layer is released, the out-of-memory alert shown and null returned.
layer* prepare_special_layer(canvas* c, layer* fresh, uint32_t pixel_constant, std::initializer_list<SpecialPlane> planes);
// The same for a layer read back from a file: its planes cover the rectangle and the canvas with
// the layer margin, its bounds are the rectangle; no alert (the reader reports failures).
layer* prepare_special_layer_for_rect(canvas* c, layer* fresh, const ShortRect& rect, uint32_t pixel_constant,
                                      std::initializer_list<SpecialPlane> planes);
// A new, not yet linked, layer of kind T prepared as above.
template <class T>
T* new_special_layer(canvas* c, uint32_t pixel_constant, std::initializer_list<SpecialPlane> planes) {
  return static_cast<T*>(prepare_special_layer(c, new (std::nothrow) T(), pixel_constant, planes));
}
