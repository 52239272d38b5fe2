// The classic colour palette's wheel controls: the hue ring, the saturation/lightness triangle
// inside it and the straight hue bar, each a masked picture whose marker, click and (for the
// triangle) drawing procedures are chosen by its control name. A click tracks the mouse until
// the button is released, changing the active colour live; the release records it once.
// Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxEventRecord.h"

class masked_24_bit_object;

constexpr int16_t kColorHueRingControl = 106;
constexpr int16_t kColorTriangleControl = 109;
constexpr int16_t kHorizontalHuePickerControl = 211;

// The hue (0-255) of a point of the ring whose control rectangle is given (v, h palette-local):
// clockwise, 3 o'clock 0xC0, 12 o'clock 0x80, 9 o'clock 0x40, 6 o'clock 0 (blue).
uint8_t hue_ring_hue_at(const ShortRect& control, int16_t v, int16_t h);
// Saturation and lightness at (x, y) of a triangle picture W wide and H high (x, y from the
// picture's top-left corner, one pixel in): the grey axis on column 0, the pure hue at the apex.
void triangle_colour_at(int32_t width, int32_t height, int32_t x, int32_t y, uint8_t* saturation, uint8_t* lightness);
// The hue of a position along the hue bar.
uint8_t hue_bar_hue_at(const ShortRect& control, int16_t v, int16_t h);

void place_hue_ring_marker(masked_24_bit_object* object);
void place_triangle_marker(masked_24_bit_object* object);
void place_hue_bar_marker(masked_24_bit_object* object);
bool track_hue_ring(masked_24_bit_object* object, const TbxEventRecord* event);
bool track_color_triangle(masked_24_bit_object* object, const TbxEventRecord* event);
bool track_hue_bar(masked_24_bit_object* object, const TbxEventRecord* event);
// Paints the triangle's pixels for the active colour's hue; false without the picture's data.
bool draw_color_triangle(masked_24_bit_object* object);

void register_colour_wheel_procedures();
