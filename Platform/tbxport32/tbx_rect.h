// Rectangles and points. Outputs may be one of the inputs.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "win32_types.h"

void tbx_set_rect(ShortRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
void tbx_offset_rect(ShortRect* rect, int16_t dh, int16_t dv);
// Left and right move inwards by dh, top and bottom by dv; negative values grow it.
void tbx_inset_rect(ShortRect* rect, int16_t dh, int16_t dv);
// The smallest rectangle enclosing both (an empty one counts like any other, as the Toolbox
// does).
void tbx_union_rect(const ShortRect* a, const ShortRect* b, ShortRect* out);
// The intersection; nonzero when it is not empty (an empty result is all zeros).
bool tbx_intersect_rect(const ShortRect* a, const ShortRect* b, ShortRect* out);
bool tbx_rect_is_empty(const ShortRect* rect);
bool tbx_equal_rect(const ShortRect* a, const ShortRect* b);
// The left and top edges are inside, the right and bottom edges outside.
bool tbx_point_in_rect(ShortPoint point, const ShortRect* rect);
void tbx_points_to_rect(ShortPoint a, ShortPoint b, ShortRect* out);
bool tbx_equal_points(ShortPoint a, ShortPoint b);
void tbx_set_point(ShortPoint* point, int16_t h, int16_t v);
// Coordinates outside 16 bits are clamped.
void tbx_win_rect_to_rect(const RECT* from, ShortRect* to);
void tbx_rect_to_win_rect(const ShortRect* from, RECT* to);

// The same operations as values, for expressions. Offsets are clamped to 16 bits, as
// tbx_offset_rect does.
ShortRect tbx_moved_rect(ShortRect rect, int32_t dh, int32_t dv);
ShortRect tbx_sect_rect(const ShortRect& a, const ShortRect& b);    // all zeros when empty
ShortRect tbx_united_rect(const ShortRect& a, const ShortRect& b);  // empty ones count too
bool tbx_empty_rect(const ShortRect& rect);
