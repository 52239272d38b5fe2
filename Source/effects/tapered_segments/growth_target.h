// Tapered strokes with round ends drawn into one drawing target at a time: a picture, whose
// coverage goes into the top byte of a temporary plane (the caller paints through it), or a
// 32-bit pixel map, painted at once in the current colour over white. Points are 16.16 pixels
// (x to the right, y down), half-widths 16.16 pixels. Interface thread only.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "ShortRect.h"

class canvas;
class picture;
class picture_database;

// Makes the picture the drawing target, segments writing coverage into plane (of the picture's
// size); with coverage_mode the rim follows the current brush's dab profile. False when its
// row buffers cannot be had (nothing kept).
bool growth_begin_picture_target(canvas* owner, picture* target, picture_database* plane, bool coverage_mode,
                                 bool direct_paint);
// Makes the pixel map (height rows of width values) the target and whitens it.
bool growth_begin_preview_target(uint32_t* pixels, int16_t height, int16_t width);
// Draws the segment's round start and leaves its body and end pending (finishing, first, a
// segment still pending). True with the changed rectangle when pixels changed.
bool growth_draw_segment(FixedPoint p0, FixedPoint p1, int32_t w0, int32_t w1, ShortRect* changed, bool solid,
                         int32_t reserved);
// Draws the pending segment's body and round end; false when none was pending or nothing of it
// lies in the target.
bool growth_flush_segment(ShortRect* changed, bool solid, int32_t reserved);
// The box around both end discs, clipped to the target; false when it lies outside it.
bool growth_segment_bounds(FixedPoint p0, FixedPoint p1, int32_t w0, int32_t w1, ShortRect* out, bool solid);
void growth_end_target();

// The coverage (0..255) a profile gives at t (0 at the rim, 4096 at full cover), as the table
// of a picture target holds it.
uint8_t growth_edge_coverage(int32_t profile, int32_t t);
