/*
 * Turns glyph outline trees and quadrilaterals into pixels through one shared scan converter. A
 * fill maps its bounds to a clipped pixel rectangle, cuts a view of the target to it, adds the
 * edges in the view's coordinates and hands the resulting spans to a callback that writes them.
 * Because the converter is shared, one fill must finish its spans before the next calls Begin. The
 * outline fills share one routine and differ in the callback and the GlyphSpanTarget they prepare;
 * quadrilaterals carry a QuadSpanTarget instead.
 */
#include "text/rendering/glyph_rasterising.h"

#include <cmath>
#include <functional>
#include <new>

#include "QZAlloc.h"
#include "app/memory/reclaim_memory.h"
#include "shapes/raster/scan_bitmap.h"
#include "shapes/raster/scan_converter.h"
#include "shapes/raster/span_compositing.h"
#include "text/outlines/outline_flattener.h"
#include "text/rendering/glyph_spans.h"

namespace {

// Target pixels.
constexpr float kFlatness = 0.25f;
// The largest distance allowed between the mapped middle of an edge and the middle of its chord.
constexpr float kMappedEdgeError = 0.25f;
// The curve mapping is continuous, so splitting ends; the cap only guards against a broken map.
constexpr int kMappedEdgeDepth = 16;

// Exact comparison is enough: a near miss only sends a straight segment through the flattener.
bool same(FloatPoint a, FloatPoint b) { return a.x == b.x && a.y == b.y; }

// The part of the target over r, in its own coordinates from (0, 0); released by its owner.
struct View {
  ScanBitmap bitmap;
  // Copying is deleted below because two Views holding the same bitmap would both release it.
  View(const ScanBitmap& full, const IntRect& r) {
    scan_bitmap_view(full, IntRect{0, 0, full.width, full.height}, r, bitmap);
  }
  ~View() { release_scan_bitmap(bitmap); }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
};

// The pixels the document rectangle covers in the target, cut to the clip and the target; false
// when nothing is left.
bool target_rect(const FloatRect& document, const FloatAffine& m, const ScanBitmap& target, const IntRect& clip,
                 IntRect* t) {
  if (document.IsEmpty()) return false;
  // Rounding outward keeps the pixels that the shape covers only in part.
  const IntRect r = m.MapBounds(document).RoundOut();
  if (r.right <= r.left || r.bottom <= r.top || int_rect_disjoint(r, clip)) return false;
  *t = r;
  int_rect_intersect(*t, clip);
  int_rect_intersect(*t, IntRect{0, 0, target.width, target.height});
  return t->right > t->left && t->bottom > t->top;
}

// Only this node's bounds are looked at, though its children are drawn into the same rectangle, so
// the bounds must take in the children as well.
bool node_target_rect(const OutlineNode& node, const GlyphOffsetMapper& mapper, const FloatAffine& m,
                      const ScanBitmap& target, const IntRect& clip, IntRect* t) {
  if (node.bounds.IsEmpty()) return false;
  FloatRect document;
  mapper.MapRectBounds(node.bounds, &document);
  return target_rect(document, m, target, clip, t);
}

// The mapper goes first, from text space to the document, and m then takes the document to pixels.
// A record holds its anchor and the two control points of the segment that follows it, so all
// three points are mapped together.
OutlineRecord mapped_record(const OutlineRecord& r, const GlyphOffsetMapper& mapper, const FloatAffine& m) {
  OutlineRecord out;
  mapper.MapSegment(r, &out);
  m.Apply(&out.anchor);
  m.Apply(&out.control1);
  m.Apply(&out.control2);
  return out;
}

void add_edge(CScanConverterBase& converter, FloatPoint a, FloatPoint b) { converter.AddEdge(a.x, a.y, b.x, b.y); }

// Moves the origin to the corner of t: with t starting at (100, 40), target pixel (103, 42)
// becomes (3, 2) in the view.
FloatAffine moved_by(const FloatAffine& m, const IntRect& t) {
  FloatAffine moved = m;
  moved.Translate(FloatPoint{static_cast<float>(-t.left), static_cast<float>(-t.top)});
  return moved;
}

// The callbacks count pixels in 16 bits, so a longer run goes out in pieces, with x and the
// coverage pointer advancing together: 40000 pixels become 32767 and then 7233.
template <typename Span>
void run_spans(CScanConverterBase& converter, Span span) {
  render_scan_spans(converter, [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    for (int32_t done = 0; done < count;) {
      const auto n = static_cast<int16_t>(std::min<int32_t>(count - done, INT16_MAX));
      span(static_cast<int16_t>(row), x + done, n, coverage + done);
      done += n;
    }
  });
}

// The node's fill scan-converted over the view of the target and handed to the span callback.
bool fill_node(OutlineNode& node, const GlyphOffsetMapper& mapper, const FloatAffine& m, ScanBitmap& target,
               const IntRect& clip, GlyphSpanTarget span_target, GlyphSpanProc span) {
  IntRect t;
  if (!node_target_rect(node, mapper, m, target, clip, &t)) return true;
  OutlineFlattener* flattener = program_outline_flattener();
  if (!flattener) return false;
  View view(target, t);
  CScanConverterBase& converter = shared_scan_converter();
  // The flag of the top node sets the fill rule for the whole tree, as the children's edges go
  // into the same converter.
  if (!converter.Begin((node.flags & kOutlineEvenOdd) == 0, static_cast<int16_t>(view.bitmap.width),
                       static_cast<int16_t>(view.bitmap.height)))
    return false;
  if (!add_outline_edges(converter, *flattener, node, mapper, m, t)) return false;
  // span_target is this function's own copy, so the pointer to the local view does not reach the
  // caller's target.
  span_target.destination = &view.bitmap;
  run_spans(converter, [&](int16_t y, int32_t x, int16_t n, const int32_t* c) { span(&span_target, y, x, n, c); });
  return true;
}

}  // namespace

bool add_outline_edges(CScanConverterBase& converter, OutlineFlattener& flattener, const OutlineNode& node,
                       const GlyphOffsetMapper& mapper, const FloatAffine& m, const IntRect& t) {
  const FloatAffine view = moved_by(m, t);
  const int32_t rows = t.bottom - t.top;
  const int16_t segments = node.record_count();
  // The records number one more than the segments, since segment k runs from record k to record k
  // + 1.
  if (segments >= 0 && !node.records.empty()) {
    OutlineRecord e = mapped_record(node.records[0], mapper, view);
    for (int16_t k = 0; k < segments; ++k) {
      const OutlineRecord& r = node.records[static_cast<size_t>(k)];
      const OutlineRecord& next = node.records[static_cast<size_t>(k) + 1];
      const OutlineRecord i = mapped_record(next, mapper, view);
      // Straightness is judged on the unmapped points. Such a segment becomes a single edge
      // between its mapped anchors, without the splitting that add_mapped_edge does, so it stays
      // straight even where the text curves.
      const bool straight = (same(r.control1, r.anchor) || same(r.control1, next.anchor)) &&
                            (same(r.control2, r.anchor) || same(r.control2, next.anchor));
      if (straight) {
        add_edge(converter, e.anchor, i.anchor);
      } else {
        FloatRect box;
        outline_record_bounds(e, i, &box);
        // Only the rows are compared with the view. A cubic to the left of it must still be added,
        // because its crossings count towards the winding of the pixels to its right.
        const IntRect b = box.RoundOut();
        // A cubic wholly above or below the view adds nothing.
        if (b.top < rows && b.bottom >= 0) {
          flattener.Flatten(e.anchor, e.control1, e.control2, i.anchor, kFlatness);
          const FloatPoint* points = nullptr;
          const int16_t n = flattener.Points(&points);
          // Starting at 1 means that fewer than two points give no edge.
          for (int16_t p = 1; p < n; ++p) add_edge(converter, points[p - 1], points[p]);
        }
      }
      // The mapped end serves as the next segment's start, which saves mapping the record twice
      // and makes neighbouring edges meet exactly.
      e = i;
    }
    // The closing edge back to the first record is added for an open contour, because a fill needs
    // a closed outline to balance its crossings on each row.
    if (node.flags & kOutlineOpen)
      add_edge(converter, mapped_record(node.records[static_cast<size_t>(segments)], mapper, view).anchor,
               mapped_record(node.records[0], mapper, view).anchor);
  }
  // Children join the parent's edges rather than being filled separately, so an inner contour can
  // cut a hole by the fill rule.
  for (const auto& child : node.children)
    if (!add_outline_edges(converter, flattener, *child, mapper, m, t)) return false;
  return true;
}

namespace {

// The ends stay in text space through the recursion and are mapped afresh at each level, so every
// split follows the true curve and not an earlier chord. The first half goes before the second,
// which keeps the edge's direction.
void split_mapped_edge(CScanConverterBase& converter, FloatPoint p0, FloatPoint p1, const GlyphOffsetMapper& mapper,
                       const FloatAffine& m, int depth) {
  FloatPoint a, b, mid;
  const FloatPoint middle{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
  mapper.MapPoint(p0, &a);
  mapper.MapPoint(p1, &b);
  mapper.MapPoint(middle, &mid);
  m.Apply(&a);
  m.Apply(&b);
  m.Apply(&mid);
  // With mapped ends (0, 0) and (10, 0), a mapped middle of (5, 1) gives an error of 1 and splits
  // the edge, while (5, 0.2) gives 0.2 and is drawn as one chord.
  const float error = std::hypot(mid.x - (a.x + b.x) / 2, mid.y - (a.y + b.y) / 2);
  // Written as a negation so that a NaN error counts as too large; the depth cap then ends the
  // splitting.
  if (depth < kMappedEdgeDepth && !(error < kMappedEdgeError)) {
    split_mapped_edge(converter, p0, middle, mapper, m, depth + 1);
    split_mapped_edge(converter, middle, p1, mapper, m, depth + 1);
    return;
  }
  add_edge(converter, a, b);
}

// The edges callback must add its edges in the coordinates of the view over t, after Begin and
// before the spans are run. If Begin refuses, nothing is drawn and the caller is not told.
void fill_quad_in(const IntRect& t, ScanBitmap& target, uint32_t colour, float opacity, int16_t span_op,
                  const std::function<void(CScanConverterBase&)>& edges) {
  View view(target, t);
  CScanConverterBase& converter = shared_scan_converter();
  if (!converter.Begin(true, static_cast<int16_t>(view.bitmap.width), static_cast<int16_t>(view.bitmap.height))) return;
  edges(converter);
  QuadSpanTarget q{&view.bitmap, colour, span_opacity(opacity), span_op};
  run_spans(converter, [&](int16_t y, int32_t x, int16_t n, const int32_t* c) { span_quad_colour(&q, y, x, n, c); });
}

}  // namespace

void add_mapped_edge(CScanConverterBase& converter, FloatPoint p0, FloatPoint p1, const GlyphOffsetMapper& mapper,
                     const FloatAffine& m) {
  split_mapped_edge(converter, p0, p1, mapper, m, 0);
}

bool rasterize_outline_mask(OutlineNode& node, const GlyphOffsetMapper& mapper, const FloatAffine& m, ScanBitmap& target,
                            const IntRect& clip) {
  // The opacities count for nothing in a mask; they are put back on every way out.
  struct Keep {
    OutlineNode& n;
    float fill, stroke;
    ~Keep() {
      n.fill_opacity = fill;
      n.stroke_opacity = stroke;
    }
  } keep{node, node.fill_opacity, node.stroke_opacity};
  node.fill_opacity = node.stroke_opacity = 1.0f;
  // The callback writes single bytes, so the target has to be an 8-bit bitmap here, unlike the
  // 32-bit one of the colour fills.
  GlyphSpanTarget t;
  t.opacity = 1.0f;
  return fill_node(node, mapper, m, target, clip, t, span_mask_coverage);
}

bool rasterize_outline_colour(OutlineNode& node, int16_t composite_method, const GlyphOffsetMapper& mapper,
                              const FloatAffine& m, ScanBitmap& target, const IntRect& clip, bool transparency,
                              bool keep_colour) {
  GlyphSpanTarget t;
  t.opacity = node.fill_opacity;
  t.colour = node.fill_colour;
  t.composite_method = composite_method;
  // keep_colour matters only when transparency is set.
  const GlyphSpanProc span =
      !transparency ? span_colour_keeping_top_bytes : keep_colour ? span_colour_inverted : span_coverage_to_transparency;
  return fill_node(node, mapper, m, target, clip, t, span);
}

bool rasterize_outline_textured(OutlineNode& node, int16_t composite_method, const GlyphOffsetMapper& mapper,
                                const FloatAffine& m, ScanBitmap& target, const IntRect& clip, const ScanBitmap* source,
                                const IntRect& source_area, const uint32_t* tint_colour, float tint_opacity,
                                int16_t tint_method) {
  IntRect t;
  if (!node_target_rect(node, mapper, m, target, clip, &t)) return true;
  // One row of 32-bit pixels as wide as the clipped rectangle, which no run in the view can
  // exceed.
  const size_t bytes = static_cast<size_t>(t.right - t.left) * 4;
  void* scratch = QZmalloc(bytes);
  // The allocation is tried once more only if reclaim_memory reports success.
  if (!scratch && reclaim_memory()) scratch = QZmalloc(bytes);
  if (!scratch) return false;
  GlyphSpanTarget s;
  s.opacity = node.fill_opacity;
  s.colour = node.fill_colour;
  s.composite_method = composite_method;
  s.source = source;
  // The spans count from the corner of t, so the source area is moved to match: a source starting
  // at 120 with t starting at 100 begins at 20.
  s.source_area = IntRect{source_area.left - t.left, source_area.top - t.top, source_area.right - t.left,
                          source_area.bottom - t.top};
  s.tint_colour = tint_colour ? *tint_colour : 0;
  s.tint_opacity = tint_opacity;
  s.tint_method = tint_method;
  s.scratch_row = static_cast<uint32_t*>(scratch);
  // Passing t as the clip makes fill_node arrive at the same rectangle again, so its view agrees
  // with the scratch row's length and the shifted source area.
  const bool done = fill_node(node, mapper, m, target, t, s, span_textured);
  QZfree(scratch);
  return done;
}

// The pixels that can be touched are worked out from b alone, so corners outside it are cut off.
void fill_quad(const FloatRect& b, FloatPoint c1, FloatPoint c2, FloatPoint c3, FloatPoint c4, uint32_t colour,
               float opacity, int16_t span_op, const FloatAffine& m, ScanBitmap& target, const IntRect& clip) {
  IntRect t;
  if (!target_rect(b, m, target, clip, &t)) return;
  const FloatAffine view = moved_by(m, t);
  FloatPoint c[4] = {c1, c2, c3, c4};
  for (FloatPoint& p : c) view.Apply(&p);
  fill_quad_in(t, target, colour, opacity, span_op, [&](CScanConverterBase& converter) {
    for (int i = 0; i < 4; ++i) add_edge(converter, c[i], c[(i + 1) % 4]);
  });
}

void fill_quad_mapped(const FloatRect& b, FloatPoint c1, FloatPoint c2, FloatPoint c3, FloatPoint c4, uint32_t colour,
                      float opacity, int16_t span_op, const GlyphOffsetMapper& mapper, const FloatAffine& m,
                      ScanBitmap& target, const IntRect& clip) {
  FloatRect document;
  mapper.MapRectBounds(b, &document);
  IntRect t;
  if (!target_rect(document, m, target, clip, &t)) return;
  const FloatAffine view = moved_by(m, t);
  // The corners are left in text space because add_mapped_edge maps them itself; mapping them here
  // would apply the curve twice.
  const FloatPoint c[4] = {c1, c2, c3, c4};
  fill_quad_in(t, target, colour, opacity, span_op, [&](CScanConverterBase& converter) {
    for (int i = 0; i < 4; ++i) add_mapped_edge(converter, c[i], c[(i + 1) % 4], mapper, view);
  });
}

void fill_frame_mapped(const FloatRect& r, const GlyphOffsetMapper& mapper, float w, float h, uint32_t colour,
                       float opacity, int16_t span_op, const FloatAffine& m, ScanBitmap& target, const IntRect& clip) {
  // The side strips take the corners and the other two fit between them, so a translucent colour
  // is not laid twice there. For a rectangle from (0, 0) to (100, 50) with w 2 and h 3, the top
  // strip runs from (2, 0) to (98, 3).
  const FloatRect strips[4] = {{r.left, r.top, r.left + w, r.bottom},
                               {r.right - w, r.top, r.right, r.bottom},
                               {r.left + w, r.top, r.right - w, r.top + h},
                               {r.left + w, r.bottom - h, r.right - w, r.bottom}};
  for (const FloatRect& s : strips) {
    FloatPoint c[4] = {{s.left, s.top}, {s.right, s.top}, {s.right, s.bottom}, {s.left, s.bottom}};
    FloatRect box;
    // Only the corners follow the curve, and each strip is then drawn with straight sides. The box
    // is gathered from the mapped corners because the strip's own rectangle is still in text
    // space.
    for (FloatPoint& p : c) {
      mapper.MapPoint(p, &p);
      box.Include(p.x, p.y);
    }
    fill_quad(box, c[0], c[1], c[2], c[3], colour, opacity, span_op, m, target, clip);
  }
}

// span_op is passed on as an operation code, without the translation that span_colour makes from a
// composite method.
void span_quad_colour(QuadSpanTarget* q, int16_t y, int32_t x, int16_t n, const int32_t* coverage) {
  if (q->opacity == 0) return;
  composite_span_colour_weight(q->span_op, q->opacity, q->view->pixel_row(y) + x, q->colour, coverage, n);
}
