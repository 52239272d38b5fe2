// Filled outlines through the program's scan converter: a contour tree into an 8-bit coverage
// mask or into 32-bit colour pixels, and an ellipse into colour pixels. Each maps the outline
// through an affine, clips it to a rectangle of the target, turns its segments into straight
// edges and lays each row of coverage into the target with a span procedure of its own.
#pragma once

#include <cstdint>

#include "shapes/raster/affine.h"
#include "shapes/raster/int_rect.h"
#include "shapes/raster/scan_bitmap.h"

class BezierFlattener;
class CScanConverterBase;
class CShape;

// User data of accumulate_coverage_span: an 8-bit target and the opacity (16.16).
struct MaskSpanRecord {
  ScanBitmap* target = nullptr;
  int32_t opacity = 0x10000;
};

// User data of composite_colour_span: a 32-bit target, the colour as the span compositors take
// it, the opacity (16.16) and the blend mode.
struct ColourSpanRecord {
  ScanBitmap* target = nullptr;
  uint32_t colour = 0;
  int32_t opacity = 0x10000;
  int16_t blend_mode = 0;
};

// The contour's edges and, recursively, its nested contours', in pixels relative to the clip's
// top-left corner; curves whose control box misses the clip's rows are not flattened.
void add_path_edges(CScanConverterBase& converter, BezierFlattener& flattener, CShape& contour,
                    const AffineTransform& transform, const IntRect& clip);
// The outline at full opacity into the mask by its fill rule; its opacities are left as they were.
void render_path_mask(CScanConverterBase& converter, CShape& outline, const AffineTransform& transform,
                      const ScanBitmap& target, const IntRect& clip);
// The outline's colour at its opacity into the pixels by its fill rule.
void render_path_colour(CScanConverterBase& converter, CShape& outline, int16_t blend_mode,
                        const AffineTransform& transform, const ScanBitmap& target, const IntRect& clip);
// A closed polygon of 8 to 300 sides round the ellipse inscribed in the 16.16 rectangle.
void add_ellipse_edges(CScanConverterBase& converter, const IntRect& rect, const AffineTransform& transform,
                       const IntRect& clip);
void fill_ellipse_into_bitmap(CScanConverterBase& converter, const IntRect& rect, uint32_t colour, int32_t opacity,
                              int16_t blend_mode, const AffineTransform& transform, const ScanBitmap& target,
                              const IntRect& clip);

// Span procedures of the scan converter.
void accumulate_coverage_span(void* record, int32_t row, int32_t x, int32_t count, const int32_t* coverage);
void composite_colour_span(void* record, int32_t row, int32_t x, int32_t count, const int32_t* coverage);
// Unites coverage (16.16) at the opacity into a row of mask bytes: what a mask holds is never
// lowered, and it nears 255 as more arrives.
void accumulate_coverage_row(int32_t opacity, uint8_t* mask, const int32_t* coverage, int16_t count);
// The number of sides of the polygon that stands for an ellipse of the width (16.16).
int16_t ellipse_polygon_sides(int32_t width);
