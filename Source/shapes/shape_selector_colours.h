// The shape colours the property bar's colour selectors show and set: the stroke and fill colour
// of the selected-shape controls, and the default shape's, which new shapes take. Colours are
// 0x00RRGGBB. Interface thread only.
#pragma once

#include <cstdint>

uint32_t get_shape_stroke_color();
uint32_t get_shape_fill_color();
// The colour becomes the current shape stroke (fill) colour.
void set_shape_stroke_from_selector(uint32_t colour);
void set_shape_fill_from_selector(uint32_t colour);

uint32_t get_default_shape_stroke();
uint32_t get_default_shape_fill();
void set_default_shape_stroke(uint32_t colour);
void set_default_shape_fill(uint32_t colour);
