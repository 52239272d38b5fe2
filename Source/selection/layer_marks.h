// While the layer moves draw their own outlines, the layer adjuster's marks stay off the view.
#pragma once

#include <cstdint>

// 0 at start; the move routines set it for their drag and clear it afterwards.
uint8_t& layer_marks_suppressed();
