// The property bar's section of the current tool. For the brush-type tools (brush, dodge, burn,
// cloner, eraser, rubber stamp) its items depend on the current brush and are made again after
// the brush changed.
#pragma once

#include <cstdint>

void rebuild_brush_property_bar();
// How many times the brush section was made again (its generation), for the items that show it.
int32_t brush_property_bar_generation();
