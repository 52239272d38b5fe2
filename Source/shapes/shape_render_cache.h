// The pixels a shape keeps of its fill and its stroke (its cached renders): what the composites
// drawn outside the window and vector export combine in its place, made when missing and made
// again once the shape has changed.
#pragma once

#include <cstdint>

class shape;

// Sums up what the renders are made from: the shape's place, flags, colours, stroke, style,
// opacity and points.
uint64_t shape_render_key(const shape& s);
// Both renders made anew, the old ones released; false (and none kept) when neither part
// applies, the shape has one point, or memory is lacking.
bool rebuild_shape_renders(shape* s);
// The renders up to date: kept when they match the shape, else rebuilt. False without any.
bool current_shape_renders(shape* s);
void release_shape_renders(shape* s);
