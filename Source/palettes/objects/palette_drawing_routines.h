// Routines the palette widgets share for their pictures, texts and menus: filling and clearing
// parts of pictures, the solid arrow triangles of scroll and pop-up buttons, labels shortened to
// a width with an ellipsis, and the menu ids that records give, turned into those of this run.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "app/graphics/packed_colours.h"
#include "tbx_basics.h"

// Fills the part of the rectangle (window coordinates) inside the clip, which is the area the
// offscreen holds; false when they do not meet.
bool fill_offscreen_area(TbxHandle offscreen, const ShortRect& clip, const ShortRect& rect, PackedRgb colour);
// Paints the picture with the palette background from row top and column left to its end.
void clear_picture_from(TbxHandle picture, int16_t top, int16_t left);

// The directions of draw_arrow_triangle: where the apex points.
constexpr int16_t kArrowLeft = 1;
constexpr int16_t kArrowRight = 2;
constexpr int16_t kArrowUp = 3;
constexpr int16_t kArrowDown = 4;
// A solid triangle filling the rectangle, drawn with the current pen in the current port.
void draw_arrow_triangle(const ShortRect& rect, int16_t direction);

// The width in pixels of a label in the interface's label face.
int16_t measure_label_width(const unsigned char* text);
// Shortens the length-prefixed text in place to fit the width, ending it with "..." (at least
// two characters are kept); 0 when it already fitted, else 1.
int16_t fit_text_with_ellipsis(unsigned char* text, int16_t width);

// A pop-up's menu id as a record gives it, turned into the id the menu has in this run.
int16_t map_record_menu_id(int16_t id);
