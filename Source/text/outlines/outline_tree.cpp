/*
 * Answers questions about outline trees and reshapes them: which way a contour runs, whether a
 * point lies inside, what box encloses it, and how to turn, move, copy or delete it. The geometry
 * is done by visitors handed to the walkers, and the result is read from the visitor or from the
 * node. Turning a contour reads its closing copy, so the copy must be in place before
 * orient_outline.
 */
#include "text/outlines/outline_tree.h"

#include <algorithm>
#include <new>
#include <utility>

#include "text/outlines/outline_visitors.h"
#include "text/CTextPlacement.h"

namespace {

bool same(FloatPoint a, FloatPoint b) { return a.x == b.x && a.y == b.y; }

// Each segment becomes the same curve run backwards; the closing copy follows record 0.
void reverse_records(OutlineNode& node) {
  const int16_t n = node.record_count();
  if (n < 2) return;
  std::vector<OutlineRecord> turned(static_cast<size_t>(n) + 1);
  for (int16_t j = 0; j < n; ++j) {
    // With three segments over A B C A the new order is A C B A: j = 0 pairs the closing copy of A
    // with segment C to A, j = 1 pairs C with segment B to C. The first anchor stays first.
    const OutlineRecord& start = node.records[static_cast<size_t>(n - j)];
    const OutlineRecord& segment = node.records[static_cast<size_t>(n - 1 - j)];
    OutlineRecord& r = turned[static_cast<size_t>(j)];
    // The other bits, such as the mitred join, belong to the anchor and stay with it; the segment
    // bits travel with the curve.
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
  if (node.records.empty()) return -1;
  // The walk hands out the records, but the visitor only reads them.
  OutlineNode& walked = const_cast<OutlineNode&>(node);
  CBoundaryOrientationProcs area(node.records[0].anchor.y);
  if (walk_outline_node(walked, area) == -1) return -1;
  // A unit square run clockwise on screen from its top left corner sums to -2, twice its area, and
  // so gives 0.
  return area.area_sum >= 0 ? 1 : 0;
}

bool point_in_contour(const OutlineNode& node, FloatPoint p) {
  CPtInsideProcs inside(p, !(node.flags & kOutlineEvenOdd));
  const int32_t r = walk_outline_contour(const_cast<OutlineNode&>(node), inside);
  // The contour walk hands back EndContour's own result, 0 for inside, without the inversion
  // walk_outline_node applies. A missing flattener (-1) counts as inside.
  return r == -1 || r == 0;
}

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
  OutlineNode& walked = const_cast<OutlineNode&>(node);
  CPtInsideProcs inside(p, !(node.flags & kOutlineEvenOdd));
  inside.BeginNode(walked);
  const int32_t own = walk_outline_contour(walked, inside);
  if (own == -1) return true;
  if (own != 0) return false;
  // A child the point lies in (and in none of its own children) is a hole around it.
  for (auto& child : walked.children) {
    // Inverted by the visitor's flags: 1 means in the child and in none of its children. On an
    // island within the hole the grandchild answers 1, which stops the child's walk with 0, so the
    // point still counts as inside here. The children are judged by this node's fill rule.
    const int32_t r = walk_outline_node(*child, inside);
    if (r == -1) return true;
    if (r == 1) return false;
    inside.EndChild(*child, walked);
  }
  inside.EndNode(walked);
  return true;
}

bool orient_outline(OutlineNode& node, int16_t wanted) {
  // An open contour has no closing copy to turn through and keeps its direction, but its children
  // are still turned. On false, contours handled earlier stay turned.
  if (!(node.flags & kOutlineOpen)) {
    const int16_t now = contour_orientation(node);
    if (now < 0) return false;
    if (now != wanted) reverse_records(node);
  }
  for (auto& child : node.children)
    if (!orient_outline(*child, static_cast<int16_t>(1 - wanted))) return false;
  return true;
}

bool compute_outline_bounds(OutlineNode& node) {
  CComputeBoundsProcs bounds;
  if (walk_outline_node(node, bounds) == -1) return false;
  if (!(node.flags & kOutlineStrokeBounds)) return true;
  float grow = node.stroke_width / 2;
  // A square cap's corner lies 1.41 half widths from the end point, which 1.5 covers: a width of 4
  // grows the box by 3 instead of 2.
  if ((node.flags & kOutlineOpen) && (node.cap_join & 0x0F) == kOutlineSquareCap) grow *= 1.5f;
  node.bounds.left -= grow;
  node.bounds.top -= grow;
  node.bounds.right += grow;
  node.bounds.bottom += grow;
  // Below 16 the high four bits are all zero. The walk enters the children too, but the tips it
  // finds widen only this node's box.
  if (node.cap_join < 16) {
    COutlineBoundsProcs mitres(node);
    if (walk_outline_node(node, mitres) == -1) return false;
  }
  return true;
}

void translate_outline(OutlineNode& node, FloatPoint v) {
  CTranslateProcs move(v);
  walk_outline_node(node, move);
  // Every node's bounds move with its points, so a moved child is found where it now lies.
  const auto offset = [&](auto& self, OutlineNode& n) -> void {
    n.bounds.Offset(v.x, v.y);
    for (auto& child : n.children) self(self, *child);
  };
  offset(offset, node);
}

void delete_outline_node(OutlineNode* node, bool delete_node) {
  if (!node) return;
  // Releasing the pointer leaves the recursive call as sole owner, so the child is not deleted
  // twice.
  for (auto& child : node->children) delete_outline_node(child.release(), true);
  std::vector<std::unique_ptr<OutlineNode>>().swap(node->children);
  std::vector<OutlineRecord>().swap(node->records);
  if (delete_node) delete node;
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
      // One missing descendant discards the whole copy, so a letter is not returned without its
      // hole.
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
