// A shape's fill area as a frisket (a vector selection path) with the same Bezier points,
// contours and fill rule; its subpaths become the frisket's child friskets.
#pragma once

#include <cstdint>

class shape;
struct Frisket;

// Flags of a frisket made from a fill: closed Bezier outline, active, given by control points,
// marked; non-zero winding adds kFrisketWinding.
constexpr uint32_t kShapeFrisketFlags = 0xA00A;

// A new frisket of the pass's area, in no list; null without memory, for a shape without
// points, and for the stroke pass, whose outline shapes cannot give as a frisket.
Frisket* shape_to_frisket(shape* s, int16_t pass);
