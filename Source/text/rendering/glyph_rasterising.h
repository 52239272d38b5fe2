// Glyph outline trees into pixels: each tree is mapped onto the text's curve and into the
// target, its edges go to a scan converter over the clipped view of the target, and the
// coverage is laid into an 8-bit mask, composited in a colour, written as transparency or
// composited tinted through a source mask. The quadrilaterals and frames the layout draws go
// through the same mapping.
#pragma once

#include <cstdint>

#include "shapes/raster/int_rect.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "text/geometry/float_geometry.h"
#include "text/outlines/outline_tree.h"

class CScanConverterBase;
class OutlineFlattener;
struct ScanBitmap;

// The edges of the node's contour and of all its children, in the coordinates of the view t of
// the target. False when the converter refuses an edge.
bool add_outline_edges(CScanConverterBase& converter, OutlineFlattener& flattener, const OutlineNode& node,
                       const GlyphOffsetMapper& mapper, const FloatAffine& m, const IntRect& t);
// A text-space segment, split at its text-space middle until the mapped middle lies within a
// quarter pixel of the chord's.
void add_mapped_edge(CScanConverterBase& converter, FloatPoint p0, FloatPoint p1, const GlyphOffsetMapper& mapper,
                     const FloatAffine& m);

// Each true when done or when nothing was to be drawn; false when the converter cannot start or
// the flattener cannot be had. They fill through the program's scan converter.
bool rasterize_outline_mask(OutlineNode& node, const GlyphOffsetMapper& mapper, const FloatAffine& m, ScanBitmap& target,
                            const IntRect& clip);
// transparency clear: the fill colour composited; set with keep_colour: the same with the
// transparency bytes turned over around it; set without: the coverage as transparency.
bool rasterize_outline_colour(OutlineNode& node, int16_t composite_method, const GlyphOffsetMapper& mapper,
                              const FloatAffine& m, ScanBitmap& target, const IntRect& clip, bool transparency,
                              bool keep_colour);
// The text placement's drawing passes reach the two fills above under these names: full
// coverage of a shape, and a shape in its own colour and opacity by a stored composite method.
inline bool render_glyph_shape_coverage(OutlineNode& shape, const GlyphMapContext& context, const FloatAffine& m,
                                        ScanBitmap& target, const IntRect& clip) {
  return rasterize_outline_mask(shape, context, m, target, clip);
}
inline bool render_glyph_shape_styled(OutlineNode& shape, int16_t composite_method, const GlyphMapContext& context,
                                      const FloatAffine& m, ScanBitmap& target, const IntRect& clip, bool transparency,
                                      bool keep_colour) {
  return rasterize_outline_colour(shape, composite_method, context, m, target, clip, transparency, keep_colour);
}
bool rasterize_outline_textured(OutlineNode& node, int16_t composite_method, const GlyphOffsetMapper& mapper,
                                const FloatAffine& m, ScanBitmap& target, const IntRect& clip, const ScanBitmap* source,
                                const IntRect& source_area, const uint32_t* tint_colour, float tint_opacity,
                                int16_t tint_method);

// A document-space quadrilateral within b, its corners mapped by m, filled in the colour.
void fill_quad(const FloatRect& b, FloatPoint c1, FloatPoint c2, FloatPoint c3, FloatPoint c4, uint32_t colour,
               float opacity, int16_t span_op, const FloatAffine& m, ScanBitmap& target, const IntRect& clip);
// The same in text space: the sides follow the curve.
void fill_quad_mapped(const FloatRect& b, FloatPoint c1, FloatPoint c2, FloatPoint c3, FloatPoint c4, uint32_t colour,
                      float opacity, int16_t span_op, const GlyphOffsetMapper& mapper, const FloatAffine& m,
                      ScanBitmap& target, const IntRect& clip);
// The frame of the text-space rectangle: sides w wide, top and bottom h high, four strips that
// do not overlap.
void fill_frame_mapped(const FloatRect& r, const GlyphOffsetMapper& mapper, float w, float h, uint32_t colour,
                       float opacity, int16_t span_op, const FloatAffine& m, ScanBitmap& target, const IntRect& clip);

// The span target of the quadrilaterals.
struct QuadSpanTarget {
  ScanBitmap* view = nullptr;
  uint32_t colour = 0;
  int32_t opacity = 0;  // 16.16
  int16_t span_op = 0;
};
void span_quad_colour(QuadSpanTarget* target, int16_t y, int32_t x, int16_t n, const int32_t* coverage);
