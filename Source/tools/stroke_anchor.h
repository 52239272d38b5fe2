// The brush tool's stroke anchor: two 16.16 document coordinates, updated from the tracked points
// of a stroke. Canvas, layer and stroke undo records keep the value it had when they began, and
// applying such a record exchanges it.
#pragma once

#include <cstdint>

extern int32_t last_stroke_point[2];
