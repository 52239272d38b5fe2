// Routines the palette widgets share for their pictures, texts and menus: filling and clearing
// parts of pictures, the solid arrow triangles of scroll and pop-up buttons, labels shortened to
// a width with an ellipsis, and the menu ids that records give, turned into those of this run.
#pragma once

#include <cstdint>
#include <string_view>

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

// The width in whole pixels of a label in the interface vector font at 10 points; 0 without the
// font.
int16_t measure_label_width(const unsigned char* text);
// Shortens the length-prefixed text in place to fit the width, ending it with "..." (at least
// two characters are kept); 0 when it already fitted, else 1.
int16_t fit_text_with_ellipsis(unsigned char* text, int16_t width);

class CFont;
struct FixedPoint;
struct ScanBitmap;

// The width in 16.16 pixels of the text in the font at the size (16.16 points): the kerning of
// each pair whose first character is above 31 and each glyph's advance, each scaled by the size
// and rounded; 0 without a font.
int32_t measure_text_width(CFont* font, std::string_view text, int32_t size);
// Draws the text glyph by glyph into the bitmap (inside its clip) from the origin (16.16 pixels,
// on the baseline) in the colour, each glyph's coverage strengthened by the weight (16.16):
// tabs go to the next stop of 2.5 times the size, line ends are skipped. With fractional set
// the pen keeps fractions of pixels; vertical text runs down the page, its glyphs turned a
// quarter turn. The number of characters.
int32_t draw_vector_text(ScanBitmap* bitmap, CFont* font, std::string_view text, int32_t size, FixedPoint origin,
                         PackedRgb colour, int32_t weight, bool fractional, bool vertical);
// Draws the length-prefixed text at (h, v), window coordinates on the baseline, into the
// offscreen that holds the area, in the interface font at 10 points; nothing without the font.
void draw_label_into_offscreen(TbxHandle offscreen, const ShortRect& area, const unsigned char* text, int16_t h,
                               int16_t v, PackedRgb colour);
// The same at another size and weight (16.16 each).
void draw_label_into_offscreen(TbxHandle offscreen, const ShortRect& area, const unsigned char* text, int16_t h,
                               int16_t v, PackedRgb colour, int32_t size, int32_t weight);

// A pop-up's menu id as a record gives it, turned into the id the menu has in this run.
int16_t map_record_menu_id(int16_t id);
