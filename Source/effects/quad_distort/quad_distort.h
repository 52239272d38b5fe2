// Quad distortion: the current image layer (or the selected shapes) bent so that the layer's
// rectangle lands on a quadrilateral, by the projective mapping of the unit square onto it.
// Pixels are resampled by the inverse mapping, one bicubic sample each or nine bilinear ones.
// The "distort" script command is its only entry; the transform tool uses the quad services.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "ShortRect.h"

class layer;
struct Frisket;
struct ScriptSession;
struct ScriptRecordHeader;

struct QuadDistortRecord {
  layer* source = nullptr;  // its bounds are the unit square
  // Corners in canvas pixels: p0 the image of the top-left (u, v) = (0, 0), p1 of (1, 0), p2 of
  // (1, 1), p3 of (0, 1); x then y.
  double corners[8] = {};
  // The images of the edge midpoints (0.5, 0), (1, 0.5), (0.5, 1) and (0, 0.5).
  double midpoints[8] = {};
  double forward[8] = {};  // a, d, g, b, e, h, c, f
  double inverse[9] = {};  // A .. I, scaled to source pixels
};

constexpr int16_t kQuadDistortOpcode = 43;
constexpr int32_t kQuadDistortRecordLength = 418;

// The forward and inverse coefficients from the corners, for a source of width by height, and
// the four midpoints.
void compute_quad_coefficients(QuadDistortRecord& r, int32_t width, int32_t height);
// The forward image of (u, v) of the unit square.
void quad_forward(const QuadDistortRecord& r, double u, double v, double* x, double* y);

// Distorts the current layer of the current canvas; the corners are canvas coordinates.
void run_quad_distort(QuadDistortRecord& r, bool oversampled);
// Resamples the record's source into new_layer; the corners are relative to its bounds.
void warp_layer_pixels(QuadDistortRecord& r, layer* new_layer, bool oversampled);
// A frisket's points mapped with (u, v) = (x / width, y / height).
void warp_frisket(Frisket* f, const QuadDistortRecord& r, int32_t width, int32_t height);
// One 16.16 point of a shape mapped over the frame of the shapes being distorted.
void warp_shape_point(LongPoint& point);
// Inverts the 5 by 5 square around the 16.16 point in the current port; twice erases it.
void invert_handle_mark(const LongPoint& point);
// Cosine and sine through the Toolbox layer's fixed-point functions (exact to 1/65536).
double fixed_cos_of(double angle);
double fixed_sin_of(double angle);

bool distort_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
