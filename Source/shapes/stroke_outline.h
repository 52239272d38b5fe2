// The outline of a shape's stroke: each contour (and each subpath's) flattened through the shape
// walker and widened by half the stroke width to either side, with the shape's joins at its
// corners and its caps at the ends of open contours. The outline is a set of closed rings whose
// area by the non-zero winding rule is the stroke; a closed contour gives an outer and an inner
// ring running opposite ways, an open one a single ring. The stroke outliner answers for one
// contour at a time; these rings serve the stroke frisket of a compound shape, whose contours'
// strokes must unite.
#pragma once

#include <cstdint>
#include <vector>

#include "shapes/curve_point.h"

class shape;

// Joins in the high four bits of the cap-and-join byte, caps in the low four.
constexpr uint8_t kRoundJoin = 1;
constexpr uint8_t kBevelJoin = 2;
constexpr uint8_t kButtCap = 0;
constexpr uint8_t kRoundCap = 1;

using OutlineRing = std::vector<CurvePoint>;

// The rings in document pixels; tolerance (in document pixels) bounds both the flattening of the
// curves and the straight pieces of round joins and caps. Empty for a shape without stroke width
// or points.
std::vector<OutlineRing> build_stroke_outline(shape& s, double tolerance);
