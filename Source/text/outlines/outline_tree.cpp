#include "text/outlines/outline_tree.h"

#include <algorithm>
#include <utility>

#include "shapes/curve_flattening.h"
#include "text/CTextPlacement.h"

namespace {

// Layout units are 1/36 em: a twentieth of one keeps the tests exact enough at any size.
constexpr double kFlattenTolerance = 0.05;
constexpr float kThird = 1.0f / 3.0f;
constexpr float kTwoThirds = 2.0f / 3.0f;

FloatPoint lerp(FloatPoint from, FloatPoint to, float share) {
  return FloatPoint{from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share};
}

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

void OutlineTreeBuilder::MoveTo(FloatPoint p) {
  // A glyph is drawn with every contour closed before the next begins; the tree follows it.
  if (current_) Close();
  pen_ = p;
  Append(p);
}

void OutlineTreeBuilder::Append(FloatPoint p) {
  if (!current_) current_ = std::make_unique<OutlineNode>();
  OutlineRecord r;
  r.anchor = r.control1 = r.control2 = p;
  current_->records.push_back(r);
  current_->flags |= kOutlineOpen;
}

void OutlineTreeBuilder::LineTo(FloatPoint p) {
  if (!current_ || current_->records.empty()) {
    pen_ = p;
    Append(p);
    return;
  }
  OutlineRecord& previous = current_->records.back();
  previous.kind = (previous.kind & ~kOutlineSegmentMask) | kOutlineSegment;
  previous.control1 = lerp(previous.anchor, p, kThird);
  previous.control2 = lerp(previous.anchor, p, kTwoThirds);
  pen_ = p;
  Append(p);
}

void OutlineTreeBuilder::QuadraticTo(FloatPoint q, FloatPoint end) {
  CubicTo(lerp(pen_, q, kTwoThirds), lerp(end, q, kTwoThirds), end);
}

void OutlineTreeBuilder::CubicTo(FloatPoint c1, FloatPoint c2, FloatPoint end) {
  if (!current_ || current_->records.empty()) {
    pen_ = end;
    Append(end);
    return;
  }
  OutlineRecord& previous = current_->records.back();
  previous.kind = (previous.kind & ~kOutlineSegmentMask) | kOutlineSegment;
  previous.control1 = c1;
  previous.control2 = c2;
  pen_ = end;
  Append(end);
}

void OutlineTreeBuilder::Close() {
  if (!current_) return;
  std::unique_ptr<OutlineNode> node = std::move(current_);
  std::vector<OutlineRecord>& r = node->records;
  if (r.empty()) return;
  // A last anchor on the first is dropped; otherwise a straight segment closes the contour.
  if (r.size() > 1 && same(r.back().anchor, r.front().anchor)) {
    r.pop_back();
  } else {
    r.back().kind = (r.back().kind & ~kOutlineSegmentMask) | kOutlineSegment;
    r.back().control2 = r.front().anchor;
  }
  r.push_back(r.front());
  node->flags &= ~kOutlineOpen;
  node->closed = 1;
  compute_outline_bounds(*node);
  node->orientation = contour_orientation(*node);
  File(std::move(node));
}

void OutlineTreeBuilder::File(std::unique_ptr<OutlineNode> node) {
  const FloatPoint first = node->first_anchor();
  // The latest earlier contour that holds this one and runs the other way takes it in.
  for (size_t i = list_.size(); i-- > 0;) {
    OutlineNode& holder = *list_[i];
    if (holder.orientation != node->orientation && point_in_outline(holder, first)) {
      holder.children.push_back(std::move(node));
      orient_outline(holder, 0);
      compute_outline_bounds(holder);
      return;
    }
  }
  // Earlier contours inside this one that run the other way are its holes.
  for (size_t i = list_.size(); i-- > 0;) {
    if (list_[i]->orientation != node->orientation && point_in_outline(*node, list_[i]->first_anchor())) {
      node->children.push_back(std::move(list_[i]));
      list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  orient_outline(*node, 0);
  compute_outline_bounds(*node);
  list_.push_back(std::move(node));
}

OutlineList OutlineTreeBuilder::Finish() {
  if (current_) Close();
  return std::move(list_);
}

OutlineList build_glyph_outline_tree(const PlacedGlyph& glyph, uint32_t fill_colour, float fill_opacity) {
  OutlineTreeBuilder builder;
  for (const GlyphOutlineRecord& r : glyph.shapes) {
    switch (r.kind) {
      case GlyphOutlineRecord::kMove:
        builder.MoveTo(r.anchor);
        break;
      case GlyphOutlineRecord::kLine:
        builder.LineTo(r.anchor);
        break;
      case GlyphOutlineRecord::kQuadratic:
        builder.QuadraticTo(r.control1, r.anchor);
        break;
      case GlyphOutlineRecord::kCubic:
        builder.CubicTo(r.control1, r.control2, r.anchor);
        break;
      case GlyphOutlineRecord::kClose:
        builder.Close();
        break;
    }
  }
  OutlineList nodes = builder.Finish();
  const auto paint = [&](auto& self, OutlineNode& n) -> void {
    n.fill_colour = fill_colour;
    n.fill_opacity = fill_opacity;
    for (auto& child : n.children) self(self, *child);
  };
  for (auto& n : nodes) paint(paint, *n);
  return nodes;
}
