// The colours of the grid's horizontal and vertical lines, as the grid's colour selectors show
// and set them (0x00RRGGBB). Setting one redraws the current document, where the grid shows.
#pragma once

#include <cstdint>

uint32_t get_grid_horizontal_color();
uint32_t get_grid_vertical_color();
void set_grid_horizontal_color(uint32_t colour);
void set_grid_vertical_color(uint32_t colour);
