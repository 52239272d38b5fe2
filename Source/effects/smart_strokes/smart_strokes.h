// Smart strokes: the auto-painting passes painted over the clone source, each stroke laid along
// the source's edges (across its luminance gradient), short where the source has detail and long
// where it is flat, in the pass's own brush, size and colour when it names them.
#pragma once

#include <cstdint>

// Paints every pass of the auto-painting settings' smart-stroke style into the paint target with
// the stored-stroke buffer; returns the number of strokes painted. use_pass_brushes selects each
// pass's brush by name (the current brush stays when the names do not select).
int32_t paint_smart_strokes(bool use_pass_brushes, int16_t mode);
