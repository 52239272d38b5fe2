// Clearing the selected part of a rectangle of a picture: the fill a cut, a clear, a lift that
// does not keep its source and the paint bucket leave behind. The selection is always the current
// canvas's mask (0 selected, 255 not); partly selected pixels are cleared in proportion.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

// Title of the progress display (an item of string list 1).
constexpr int16_t kEraseProgressTitle = 47;

// Fills the selected part of rect (the picture's own coordinates, clipped to it) with the value.
// own_mask: the picture is weighed by its own top bytes where it is the current canvas, by the
// canvas's mask under it where it is a layer; otherwise the fill is merged into the stored row
// through the selection as every masked write-back is. The picture's other planes go by the same
// weights: the depth and wet paint of the canvas or an image layer, the pigment and water of a
// watercolour layer and the ink of a liquid-ink layer, whose pixels are then drawn again.
void erase_selected_area(picture* p, ShortRect rect, uint32_t fill, bool own_mask, bool show_progress);

// The per-pixel rules, shared with the tests: a canvas value by its own mask byte, and a layer
// value by the canvas mask byte c under it.
uint32_t erase_canvas_value(uint32_t value, uint32_t fill);
uint32_t erase_layer_value(uint32_t value, uint32_t fill, uint32_t c);
// The depth value (low 16 bits) moved towards the empty depth base by the mask byte c.
uint32_t erase_depth_value(uint32_t value, uint32_t empty, uint32_t c);
// A packed 3x10-bit pigment value of a watercolour layer, each density scaled by c.
uint32_t erase_pigment_value(uint32_t value, uint32_t c);
// A float amount of water, scaled by c.
uint32_t erase_water_value(uint32_t value, uint32_t c);
// A float ink amount moved towards no ink as c falls.
uint32_t erase_ink_amount_value(uint32_t value, uint32_t c);
// A wet-paint value, each colour channel's density scaled by c (a value of 0 holds no paint).
uint32_t erase_wet_paint_value(uint32_t value, uint32_t c);

// What a cleared pixel of an image, watercolour or liquid-ink layer becomes: transparent.
constexpr uint32_t kClearedTransparent = 0xFF000000;
// Clearing the selected part of rect (the picture's own coordinates): a plain rectangle is
// filled whole (plane 0 and the kind's other planes, as fill_picture_rect does), a shaped
// selection is weighed through the mask as erase_selected_area does.
void clear_selected_part(picture* p, ShortRect rect, uint32_t fill, bool whole_values, bool own_mask,
                         bool rectangular, bool show_progress);
