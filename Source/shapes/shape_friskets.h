// A shape's fill area as a frisket (a vector selection path) with the same Bezier points,
// contours and fill rule; its subpaths become the frisket's child friskets.
#pragma once

#include <cstdint>

class shape;
struct Frisket;

// Flags of a frisket made from a fill: closed Bezier outline, active, given by control points,
// marked; non-zero winding adds kFrisketWinding.
constexpr uint32_t kShapeFrisketFlags = 0xA00A;

// A new empty frisket named after the shape (its name cut to 32 bytes) at the depth level (1 for
// a frisket of a picture's list, one more for each depth of members); null without memory.
Frisket* new_shape_frisket(const shape& s, int16_t level);
// A new frisket of the pass's area (the fill, or the stroke's outline), in no list; null without
// memory or for a shape without points (or without stroke width for the stroke pass).
Frisket* shape_to_frisket(shape* s, int16_t pass);
