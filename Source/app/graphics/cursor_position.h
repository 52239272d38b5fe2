// The mouse pointer's position in screen pixels.
#pragma once

#include <cstdint>

void get_cursor_position(int32_t& x, int32_t& y);
