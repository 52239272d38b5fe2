#include "text/outlines/outline_tree.h"

#include <algorithm>
#include <new>
#include <utility>

#include "shapes/curve_flattening.h"
#include "text/CTextPlacement.h"

namespace {

// Layout units are 1/36 em: a twentieth of one keeps the tests exact enough at any size.
constexpr double kFlattenTolerance = 0.05;
bool same(FloatPoint a, FloatPoint b) { return a.x == b.x && a.y == b.y; }

// The flattened contour: its first anchor, then every point after it, back to the start for a
// closed contour.
std::vector<CurvePoint> flattened(const OutlineNode& node) {
  std::vector<CurvePoint> out;
  const int16_t n = node.record_count();
  if (n <= 0) return out;
  const auto at = [](FloatPoint p) { return CurvePoint{p.x, p.y}; };
  out.push_back(at(node.records[0].anchor));
  for (int16_t i = 0; i < n; ++i) {
    const OutlineRecord& r = node.records[static_cast<size_t>(i)];
    if ((r.kind & kOutlineSegmentMask) != kOutlineSegment) continue;
    const OutlineRecord& next = node.records[static_cast<size_t>(i) + 1];
    flatten_cubic(at(r.anchor), at(r.control1), at(r.control2), at(next.anchor), kFlattenTolerance, out);
  }
  if (node.flags & kOutlineOpen) out.push_back(out.front());
  return out;
}

bool in_own_contour(const OutlineNode& node, FloatPoint p) {
  const std::vector<CurvePoint> pts = flattened(node);
  int32_t winding = 0, crossings = 0;
  for (size_t i = 1; i < pts.size(); ++i) {
    const CurvePoint a = pts[i - 1], b = pts[i];
    if ((a.y <= p.y) == (b.y <= p.y)) continue;
    const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x) continue;
    ++crossings;
    winding += b.y > a.y ? 1 : -1;
  }
  return (node.flags & kOutlineEvenOdd) ? (crossings & 1) != 0 : winding != 0;
}

// Each segment becomes the same curve run backwards; the closing copy follows record 0.
void reverse_records(OutlineNode& node) {
  const int16_t n = node.record_count();
  if (n < 2) return;
  std::vector<OutlineRecord> turned(static_cast<size_t>(n) + 1);
  for (int16_t j = 0; j < n; ++j) {
    const OutlineRecord& start = node.records[static_cast<size_t>(n - j)];
    const OutlineRecord& segment = node.records[static_cast<size_t>(n - 1 - j)];
    OutlineRecord& r = turned[static_cast<size_t>(j)];
    r.kind = (start.kind & ~kOutlineSegmentMask) | (segment.kind & kOutlineSegmentMask);
    r.anchor = start.anchor;
    r.control1 = segment.control2;
    r.control2 = segment.control1;
  }
  turned[static_cast<size_t>(n)] = turned[0];
  node.records = std::move(turned);
}

}  // namespace

int16_t contour_orientation(const OutlineNode& node) {
  const std::vector<CurvePoint> pts = flattened(node);
  if (pts.empty()) return -1;
  const double base = pts.front().y;
  double sum = 0;
  for (size_t i = 1; i < pts.size(); ++i) sum += (pts[i].x - pts[i - 1].x) * ((pts[i].y - base) + (pts[i - 1].y - base));
  return sum >= 0 ? 1 : 0;
}

bool point_in_contour(const OutlineNode& node, FloatPoint p) { return in_own_contour(node, p); }

void close_contour_records(std::vector<OutlineRecord>& r) {
  if (r.empty()) return;
  if (r.size() > 1 && same(r.back().anchor, r.front().anchor)) {
    r.pop_back();
  } else {
    // The first control stays on its own anchor.
    r.back().kind = (r.back().kind & ~kOutlineSegmentMask) | kOutlineSegment;
    r.back().control2 = r.front().anchor;
  }
}

bool point_in_outline(const OutlineNode& node, FloatPoint p) {
  if (!in_own_contour(node, p)) return false;
  for (const auto& child : node.children)
    if (point_in_outline(*child, p)) return false;
  return true;
}

bool orient_outline(OutlineNode& node, int16_t wanted) {
  if (!(node.flags & kOutlineOpen)) {
    const int16_t now = contour_orientation(node);
    if (now < 0) return false;
    if (now != wanted) reverse_records(node);
  }
  for (auto& child : node.children)
    if (!orient_outline(*child, static_cast<int16_t>(1 - wanted))) return false;
  return true;
}

void compute_outline_bounds(OutlineNode& node) {
  node.bounds = FloatRect::Empty();
  for (const CurvePoint& p : flattened(node)) node.bounds.Include(static_cast<float>(p.x), static_cast<float>(p.y));
  for (auto& child : node.children) {
    compute_outline_bounds(*child);
    node.bounds.Union(child->bounds);
  }
}

void translate_outline(OutlineNode& node, FloatPoint v) {
  for (OutlineRecord& r : node.records)
    for (FloatPoint* p : {&r.anchor, &r.control1, &r.control2}) {
      p->x += v.x;
      p->y += v.y;
    }
  node.bounds.Offset(v.x, v.y);
  for (auto& child : node.children) translate_outline(*child, v);
}

std::unique_ptr<OutlineNode> copy_outline_node(const OutlineNode& node) {
  try {
    auto copy = std::make_unique<OutlineNode>();
    copy->flags = node.flags;
    copy->closed = node.closed;
    copy->cap_join = node.cap_join;
    copy->fill_colour = node.fill_colour;
    copy->stroke_colour = node.stroke_colour;
    copy->stroke_width = node.stroke_width;
    copy->miter_limit = node.miter_limit;
    copy->records = node.records;
    copy->bounds = node.bounds;
    copy->orientation = node.orientation;
    copy->fill_opacity = node.fill_opacity;
    copy->stroke_opacity = node.stroke_opacity;
    for (const auto& child : node.children) {
      std::unique_ptr<OutlineNode> c = copy_outline_node(*child);
      if (!c) return nullptr;
      copy->children.push_back(std::move(c));
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

OutlineList build_glyph_outline_tree(const PlacedGlyph& glyph, uint32_t fill_colour, float fill_opacity) {
  OutlineList nodes;
  for (const auto& node : glyph.nodes) {
    std::unique_ptr<OutlineNode> copy = copy_outline_node(*node);
    if (!copy) continue;
    const auto paint = [&](auto& self, OutlineNode& n) -> void {
      n.fill_colour = fill_colour;
      n.fill_opacity = fill_opacity;
      for (auto& child : n.children) self(self, *child);
    };
    paint(paint, *copy);
    nodes.push_back(std::move(copy));
  }
  return nodes;
}
