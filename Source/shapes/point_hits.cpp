/*
 * Finds which anchor or handle lies under a document point, and clears point selections through
 * the whole layer tree. A search puts its point into the shared CurveHit, flattens the tree into a
 * list and tests the items one by one until one fills in the result. On a miss only hit_found is
 * reset, so the shape and index may still be those of an earlier hit. The clearing routines walk
 * the same tree but leave that shared state alone.
 */
#include "shapes/point_hits.h"

#include <cstdlib>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "view/current_grid.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int32_t kPickPixels = 5;

bool near(const int32_t p[2], const LongPoint& at, const BrslEditArea* area) {
  return points_within_pick_distance(area, LongPoint{p[0], p[1]}, at);
}

bool handles_shown(const ShapeControlPoint& p) {
  return (p.point_flags & kSegmentKindMask) != 0 && (p.point_flags & POINT_SEGMENT_SELECTED) != 0;
}

// Anchors are tried over the whole contour before any handle, so an anchor wins even over a handle
// of an earlier point. Within each pass the lowest index wins, and on one point the leaving handle
// comes before the arriving one. Subpaths are searched only after all of this has missed.
bool hit_contour(shape* s, const BrslEditArea* area) {
  CurveHit& hit = curve_hit();
  ShapeControlPoint* p = shape_points(*s);
  if (p) {
    const int16_t bracket = shape_begin_change(*s);
    int16_t index = -1, part = 0;
    for (int16_t i = 0; i < s->point_count && index < 0; ++i)
      if (near(p[i].anchor, hit.down_point, area)) index = i, part = kHitAnchor;
    for (int16_t i = 0; i < s->point_count && index < 0; ++i) {
      if (!handles_shown(p[i])) continue;
      if (near(p[i].out_control, hit.down_point, area))
        index = i, part = kHitOutControl;
      else if (near(p[i].in_control_next, hit.down_point, area))
        index = i, part = kHitInControlNext;
    }
    // The bracket is closed before the result is stored and before the recursion, so it is never
    // held across a subpath's search.
    shape_end_change(*s, static_cast<uint8_t>(bracket));
    if (index >= 0) {
      hit.hit_shape = s;
      hit.hit_index = index;
      hit.hit_part = part;
      hit.hit_found = 1;
      return true;
    }
  }
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n)); sub && hit_contour(sub, area)) return true;
  return false;
}

// Lists each group ahead of its contents, in list order. Having a flat list lets the caller search
// it from either end; the groups in it are simply passed over by the hit test.
void gather(cruiser_group& g, std::vector<cruiser*>& out) {
  for (ListNode* n = g.children.next; n && n != &g.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    out.push_back(item);
    if (item->kind == kind_group)
      if (auto* inner = dynamic_cast<cruiser_group*>(item)) gather(*inner, out);
  }
}

void clear_bits(shape* s) {
  ShapeControlPoint* p = shape_points(*s);
  if (p) {
    const int16_t bracket = shape_begin_change(*s);
    // The loop runs up to and including point_count to reach the spare record, which repeats the
    // first point and would otherwise keep stale selection bits.
    for (int16_t i = 0; i <= s->point_count; ++i) p[i].point_flags &= ~(POINT_SELECTED | POINT_SEGMENT_SELECTED);
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) clear_bits(sub);
}

}  // namespace

CurveHit& curve_hit() {
  static CurveHit hit;
  return hit;
}

// Grid snapping comes first and excludes the guides. The guides adjust the local copy of the
// window point, so they must act before it is converted. Without a view the unsnapped result is
// the zero point.
LongPoint pointer_document_point(const Vantyr::Brisal::Tools::DocMousePoint& event, ShortPoint window) {
  canvas* c = event.doc;
  const GridFlags& grid = grid_flags();
  if (c && grid.visible && grid.snap) {
    FixedPoint doc{};
    c->snap_window_point_to_grid(window, &doc);
    return LongPoint{doc.x, doc.y};
  }
  if (c && guides_snap(c)) snap_point_to_guides(c, &window);
  const FixedPoint doc = event.view ? event.view->WindowPointToDocFixed(window) : FixedPoint{};
  return LongPoint{doc.x, doc.y};
}

bool points_within_pick_distance(const BrslEditArea* area, const LongPoint& a, const LongPoint& b) {
  // The reach is a 16.16 distance. An inverse zoom of 0x10000 gives 327680, or 5 document units,
  // and 0x8000 gives 2.5; a difference of exactly that much misses. The sums are done in 64 bits
  // because the difference of two 32-bit coordinates can overflow. Without an area the scale is 1.
  const int64_t reach = static_cast<int64_t>(kPickPixels) * (area ? area->InverseZoom() : 0x10000);
  return std::llabs(static_cast<int64_t>(a.h) - b.h) < reach && std::llabs(static_cast<int64_t>(a.v) - b.v) < reach;
}

// Reads its target from curve_hit().down_point, so a caller has to set that first. Note the
// reversed sense: 0 is a hit, and anything unsuitable, null included, returns 1.
int16_t find_point_or_handle_hit(cruiser* item) {
  const BrslEditArea* area = current_edit_area();
  if (!area || !item || item->kind != kind_shape || (item->flags & (kItemHidden | kItemLocked))) return 1;
  auto* s = dynamic_cast<shape*>(item);
  if (!s || !shape_points(*s)) return 1;
  return hit_contour(s, area) ? 0 : 1;
}

bool find_point_hit_in_canvas(canvas* c, const LongPoint& at, bool from_top) {
  CurveHit& hit = curve_hit();
  // The old result is cleared before the canvas is checked, so even a null canvas leaves hit_found
  // at 0.
  hit.hit_found = 0;
  hit.down_point = at;
  if (!c) return false;
  std::vector<cruiser*> items;
  gather(*c, items);
  if (from_top) {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      if (find_point_or_handle_hit(*it) == 0) return true;
    return false;
  }
  for (cruiser* item : items)
    if (find_point_or_handle_hit(item) == 0) return true;
  return false;
}

void clear_point_selections_in_shape(shape* s) {
  if (s) clear_bits(s);
}

void clear_point_selections_in_group(cruiser_group* group) {
  if (!group) return;
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_shape)
      clear_point_selections_in_shape(dynamic_cast<shape*>(item));
    else if (item->kind == kind_group)
      clear_point_selections_in_group(dynamic_cast<cruiser_group*>(item));
  }
}

// The canvas is itself a group, so the group walk covers it; a null canvas ends there at once.
void clear_point_selections(canvas* c) { clear_point_selections_in_group(c); }
