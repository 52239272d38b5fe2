// Curve fitting: a path traced from pixels (one point a pixel step) becomes a short list of
// straight and cubic segments that follows the outline within about a pixel and a half, with its
// corners kept sharp and segment ends at inflections and at horizontal or vertical tangents.
#pragma once

#include <cstdint>
#include <vector>

class canvas;
struct Frisket;

// One point of the outline being fitted.
struct CurveFitPoint {
  double x = 0, y = 0;           // pixels
  double length = 0;             // first the distance to the next point, later the straightness
  double turn = 0;               // cross product of the outgoing and the next incoming tangent
  double in_x = 0, in_y = 0;     // unit vector from the previous point
  double out_x = 0, out_y = 0;   // unit vector to the next point
  uint8_t corner = 0;            // no curve passes smoothly through it
  uint8_t strong_corner = 0;     // a corner whose following edge is drawn straight
};

// Set when a path was left unfitted for lack of memory; the caller clears it before a conversion
// and reports it after.
bool& curve_fit_out_of_memory();

// Fits every path of the tree below the path (a group through its members), replacing their curve
// records; the smooth form, less eager to see corners, serves path widening. The picture owning
// the paths is only redrawn.
void fit_path_curves(Frisket* path, canvas* picture, bool smooth);

// The steps of one fitting. The outline's records (n + 1 of them, the last a copy of the first)
// are the fitting's context while segment_and_fit_outline runs: the two appending steps read them,
// and one fitting runs at a time. A last index of 0 stands for the end of the outline.
void simplify_path_polygon(Frisket* path);
void segment_and_fit_outline(Frisket* path, std::vector<CurveFitPoint>& points, int32_t n);
void append_line_segment(Frisket* path, int32_t index);
void fit_cubic_segment(Frisket* path, int32_t first, int32_t last);
