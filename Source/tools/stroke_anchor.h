// The brush tool's stroke anchor: where the last straight segment ended, two 16.16 document
// coordinates (the brush stroke state's last point). Canvas, layer and stroke undo records keep
// the value it had when they began, and applying such a record exchanges it.
#pragma once

#include <cstdint>

extern int32_t (&last_stroke_point)[2];
