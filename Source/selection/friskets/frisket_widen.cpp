/*
 * Offsets frisket outlines by a distance in 16.16 pixels. modify_selection_outline lets
 * widen_marked_friskets ask for the distance, open the undo step and walk the marked friskets, and
 * then rasterises the friskets into the mask. Each marked frisket is worked on as a copy:
 * handle_frisket has widen_frisket shift its corners, cut out reversed edges and remove loops, and
 * links it into the list only on success. WidenRun carries the command, distance and outcome
 * through the walk.
 */
#include "selection/friskets/frisket_widen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/paths/frisket_smoothing.h"
#include "effects/paths/path_outlines.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_areas.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/frisket_nudge.h"
#include "selection/selection_mask.h"
#include "selection/selection_state.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kDistanceItem = 3;
constexpr int16_t kPromptItem = 5;
constexpr int16_t kFrameTexts = 400;
// Half the 32-bit range, just under 16384 pixels in 16.16, so the difference of two coordinates
// within the limit still fits in 32 bits.
constexpr int32_t kCoordinateLimit = 0x3FFFFFFF;
// Points closer than this (1/256 pixel) in both directions are one point.
constexpr int32_t kSamePoint = 256;
constexpr double kFixed = 65536.0;

struct Vec {
  int32_t x;
  int32_t y;
};

// The vector divided by its length, in 16.16.
Vec unit(int32_t dx, int32_t dy) {
  const int32_t len = fixed_hypot(dx, dy);
  return Vec{tbx_fixed_div(dx, len), tbx_fixed_div(dy, len)};
}

bool in_range(int64_t v) { return v <= kCoordinateLimit && v >= -kCoordinateLimit; }

// The outline's points without the closing copy, near-duplicates merged.
std::vector<FrisketPoint> distinct_points(const Frisket& f) {
  std::vector<FrisketPoint> kept;
  const int32_t n = std::min<int32_t>(f.last_point, static_cast<int32_t>(f.points.size()) - 1);
  for (int32_t i = 0; i < n; ++i) {
    const FrisketPoint& p = f.points[static_cast<size_t>(i)];
    const FrisketPoint& q = f.points[static_cast<size_t>(i + 1)];
    // A point is judged against its successor, so the last of a close run stays: raw h values 0,
    // 100 and 5000 on one row lose the 0 and keep the 100. The last point is judged against the
    // closing copy.
    if (std::abs(q.h - p.h) > kSamePoint || std::abs(q.v - p.v) > kSamePoint) kept.push_back(p);
  }
  return kept;
}

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Where the line through e0, e1 meets the line through s1, s0: e0 + t (e1 - e0) = s1 + s (s0 - s1).
void line_crossing(const FrisketPoint& e0, const FrisketPoint& e1, const FrisketPoint& s0, const FrisketPoint& s1,
                   double* t, double* s) {
  const double ex = (e1.h - e0.h) / kFixed, ey = (e1.v - e0.v) / kFixed;
  const double sx = (s0.h - s1.h) / kFixed, sy = (s0.v - s1.v) / kFixed;
  const double wx = (s1.h - e0.h) / kFixed, wy = (s1.v - e0.v) / kFixed;
  double d = cross(ex, ey, sx, sy);
  if (d == 0) d = std::hypot(ex, ey) * std::hypot(sx, sy);  // parallel: as if at right angles
  if (d == 0) d = 1;
  *t = cross(wx, wy, sx, sy) / d;
  *s = cross(wx, wy, ex, ey) / d;
}

FrisketPoint point_at(const FrisketPoint& a, const FrisketPoint& b, double t) {
  return FrisketPoint{static_cast<int32_t>(std::lround(a.h + t * (b.h - static_cast<double>(a.h)))),
                      static_cast<int32_t>(std::lround(a.v + t * (b.v - static_cast<double>(a.v))))};
}

// Each run of reversed edges: the good edges on either side meet, the start of the later one
// moves to their crossing, and the first point of every reversed edge goes.
std::vector<FrisketPoint> repair_reversed(std::vector<FrisketPoint> q, const std::vector<bool>& reversed) {
  const size_t n = q.size();
  // The caller must pass at least one good edge, or this search would run past the end. Starting
  // on it means a run that wraps round the last index is still met at its first edge.
  size_t start = 0;
  while (reversed[start]) ++start;  // a good edge exists
  for (size_t step = 1; step <= n; ++step) {
    const size_t k = (start + step) % n;
    if (!reversed[k] || reversed[(k + n - 1) % n]) continue;
    size_t r1 = k;
    while (reversed[(r1 + 1) % n]) r1 = (r1 + 1) % n;
    // With six edges of which 2 and 3 are reversed, k is 2, r1 is 3, e is 1 and s is 4: point 4
    // moves to where the lines of edges 1 and 4 meet, and points 2 and 3 go.
    size_t e = (k + n - 1) % n, s = (r1 + 1) % n;
    double t = 0, u = 0;
    // A negative t puts the crossing before the start of e, and a negative u puts it past the end
    // of s, so that edge is used up and the search steps one further out. The round limit makes it
    // end.
    for (size_t round = 0; round < n; ++round) {
      line_crossing(q[e], q[(e + 1) % n], q[s], q[(s + 1) % n], &t, &u);
      if (t >= 0 && u >= 0) break;
      if (t < 0) e = (e + n - 1) % n;
      if (u < 0) s = (s + 1) % n;
    }
    q[s] = point_at(q[e], q[(e + 1) % n], t);
  }
  std::vector<FrisketPoint> kept;
  for (size_t i = 0; i < n; ++i)
    if (!reversed[i]) kept.push_back(q[i]);
  return kept;
}

// v and w are the crossing's fractions along the first and the second edge; at is the crossing
// rounded to 16.16.
struct Crossing {
  bool found = false;
  double v = 0;
  double w = 0;
  FrisketPoint at{};
};

// Where edge i (a to b) crosses edge j (c to d), by the rules of the loop search.
Crossing edges_cross(const FrisketPoint& a, const FrisketPoint& b, const FrisketPoint& c, const FrisketPoint& d) {
  Crossing x;
  if (std::max(c.h, d.h) < std::min(a.h, b.h) || std::min(c.h, d.h) > std::max(a.h, b.h) ||
      std::max(c.v, d.v) < std::min(a.v, b.v) || std::min(c.v, d.v) > std::max(a.v, b.v))
    return x;
  const double ix = (b.h - static_cast<double>(a.h)) / kFixed, iy = (b.v - static_cast<double>(a.v)) / kFixed;
  const double jx = (d.h - static_cast<double>(c.h)) / kFixed, jy = (d.v - static_cast<double>(c.v)) / kFixed;
  const double denom = cross(ix, iy, jx, jy);
  if (denom == 0) return x;
  const double wx = (c.h - static_cast<double>(a.h)) / kFixed, wy = (c.v - static_cast<double>(a.v)) / kFixed;
  double v = cross(wx, wy, jx, jy) / denom;
  double w = cross(wx, wy, ix, iy) / denom;
  const FrisketPoint at = point_at(a, b, v);
  // The rounded point settles ties at the ends by snapping v or w to 0 or 1. A crossing belongs to
  // the edge that ends there, so neighbours sharing a corner do not count: for (0,0)-(10,0) and
  // (10,0)-(10,10) the point equals c, w becomes 0 and nothing is found.
  if (at.h == a.h && at.v == a.v) return x;
  if (at.h == d.h && at.v == d.v) w = 1;
  if (at.h == c.h && at.v == c.v) w = 0;
  if (at.h == b.h && at.v == b.v) v = 1;
  if (v <= 0 || v > 1 || w <= 0 || w > 1) return x;
  x.found = true;
  x.v = v;
  x.w = w;
  x.at = at;
  return x;
}

double edge_length(const FrisketPoint& a, const FrisketPoint& b) {
  return std::hypot((b.h - static_cast<double>(a.h)) / kFixed, (b.v - static_cast<double>(a.v)) / kFixed);
}

bool has_outline(const Frisket& f) { return (f.last_point > 0 && !f.points.empty()) || f.control_point_count > 0; }

struct WidenRun {
  int16_t command;
  int32_t distance;
  bool failed = false;
  int32_t changed = 0;  // friskets replaced or bordered
};

void link_after(Frisket* anchor, Frisket* f) {
  ListNode* next = anchor->link.next;
  f->link.prev = &anchor->link;
  f->link.next = next;
  next->prev = &f->link;
  anchor->link.next = &f->link;
}

void link_front(ListHead& list, Frisket* f) {
  ListNode* first = list.next;
  f->link.prev = &list;
  f->link.next = first;
  first->prev = &f->link;
  list.next = &f->link;
}

// Works on a copy so that a failure, or an outline that contracts to nothing, leaves f's shape as
// it was. Widen and Contract put the copy in f's place and free f; Border keeps f with the
// inverted flag and adds the widened copy at the front of the list.
void handle_frisket(WidenRun& run, ListHead& list, Frisket* f) {
  Frisket* d = duplicate_frisket(*f);
  if (!d) return;
  invalidate_frisket_area(f);
  // Which side a signed distance moves to depends on the direction the outline runs in, so this
  // comes before widen_frisket.
  orient_frisket(d, 0);
  const int32_t distance = run.command == kContractOutline ? -run.distance : run.distance;
  const int result = widen_frisket(d, distance, 0);
  if (result != kWidenDone) {
    if (result == kWidenFailed) run.failed = true;
    free_frisket(d);
    return;
  }
  if (run.command == kBorderOutline) {
    f->flags |= kFrisketInverted;
    link_front(list, d);
  } else {
    link_after(f, d);
    list_unlink(f->link);
    f->link.next = f->link.prev = nullptr;
    free_frisket(f);
  }
  ++run.changed;
  flatten_path_outlines(d);
  compute_frisket_bounds(d);
  d->flags |= kFrisketMarked;
  invalidate_frisket_area(d);
}

void widen_marked_in_group(WidenRun& run, ListHead& list, bool inside_marked_group) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list;) {
    ListNode* next = n->next;  // the frisket may be replaced
    Frisket* f = Frisket::from_link(n);
    const bool marked = inside_marked_group || (f->flags & kFrisketMarked);
    if (f->is_group) {
      // Inside a marked group everything counts as marked, at any depth; in an open unmarked group
      // each member needs its own mark.
      if (marked || f->is_open) widen_marked_in_group(run, f->children, marked);
    } else if (marked) {
      handle_frisket(run, list, f);
    }
    // next was read before the change, so a marked copy linked in behind f or at the front is not
    // met and widened again.
    n = next;
  }
}

// Asks for the command's distance; false for Cancel or a missing dialog.
bool ask_distance(int16_t command, const canvas* c) {
  set_cursor_by_id(-1, 0);
  TbxDialogPtr d = new_dialog_centered(kWidenDialog, nullptr, kTbxInFront);
  if (!d) return false;
  OwnedDialog owner(d);
  ModalMenusScope modal;
  unsigned char text[256] = {};
  // The command is the offset into the texts: Contract, 1, takes title 69 and prompt 72.
  get_indexed_pstring(text, kFrameTexts, static_cast<int16_t>(kWidenTitleText + command));
  tbx_set_window_title(d, text);
  get_indexed_pstring(text, kFrameTexts, static_cast<int16_t>(kWidenPromptText + command));
  tbx_set_item_text(dialog_item_handle(d, kPromptItem), text);
  int32_t& remembered = widen_distances().by_command[command];
  set_item_text_long(dialog_item_handle(d, kDistanceItem), remembered >> 16);
  tbx_select_item_text(d, kDistanceItem, 0, 32767);
  draw_default_button_ring(d);
  tbx_show_window(d);
  const int32_t largest = std::min<int32_t>(c->width, c->height);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancelItem) return false;
    if (item != kOkItem) continue;
    int32_t pixels = 0;
    if (!read_item_long_checked(dialog_item_handle(d, kDistanceItem), &pixels, 1, largest)) continue;
    // Written on OK alone, so Cancel keeps the old distance; 12 becomes 0xC0000.
    remembered = pixels << 16;
    return true;
  }
}

}  // namespace

WidenDistances& widen_distances() {
  static WidenDistances distances;
  return distances;
}

// Shifts each corner to where its two offset edges meet, finds the edges that came out reversed
// and repairs around them, then treats the holes alike. f's points are replaced only once the new
// outline is complete, but a hole can fail after that, so a caller that needs the old shape must
// pass a copy.
int widen_frisket(Frisket* f, int32_t distance, int flag) {
  if (!f || flag != 0) return kWidenFailed;
  if (f->last_point <= 0 || f->points.empty()) {
    if (f->control_point_count <= 0 || f->control_points.empty()) return kWidenDone;
    flatten_path_outlines(f);
    compute_frisket_bounds(f);
    f->flags = (f->flags & ~kFrisketCurved) | kFrisketActive;
  }
  std::vector<FrisketPoint> p;
  std::vector<FrisketPoint> q;
  std::vector<bool> reversed;
  try {
    p = distinct_points(*f);
    const size_t n = p.size();
    if (n < 3) return kWidenNothingLeft;
    q.resize(n);
    reversed.assign(n, false);
    for (size_t k = 0; k < n; ++k) {
      const FrisketPoint& prev = p[(k + n - 1) % n];
      const FrisketPoint& at = p[k];
      const FrisketPoint& next = p[(k + 1) % n];
      // a is the direction into the corner and b the one out of it, so cr is the sine and dot the
      // cosine of the turn.
      const Vec a = unit(at.h - prev.h, at.v - prev.v);
      const Vec b = unit(next.h - at.h, next.v - at.v);
      const int32_t cr = tbx_fixed_mul(a.x, b.y) - tbx_fixed_mul(a.y, b.x);
      const int32_t dot = tbx_fixed_mul(a.x, b.x) + tbx_fixed_mul(a.y, b.y);
      int64_t x, y;
      // With cr 0 the point moves square to the edge: for b (1, 0) and distance 10 it goes up by
      // 10.
      if (cr == 0) {
        x = int64_t{at.h} + tbx_fixed_mul(distance, b.y);
        y = int64_t{at.v} - tbx_fixed_mul(distance, b.x);
      } else {
        // t is (cos - 1) / sin. A clockwise right angle from a (1, 0) to b (0, 1) has cr 1 and dot
        // 0, so t is -1 and td is -10 for distance 10: the corner (100, 0) goes to (110, -10).
        const int32_t t = tbx_fixed_div(dot - kFixedOne, cr);
        const int64_t td = int64_t{t} * distance / kFixedOne;
        if (!in_range(td)) return kWidenFailed;
        x = int64_t{at.h} + tbx_fixed_mul(distance, a.y) - td * a.x / kFixedOne;
        y = int64_t{at.v} - tbx_fixed_mul(distance, a.x) - td * a.y / kFixedOne;
      }
      if (!in_range(x) || !in_range(y)) return kWidenFailed;
      q[k] = FrisketPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    }
    size_t turned = 0;
    for (size_t k = 0; k < n; ++k) {
      const FrisketPoint& o0 = p[k];
      const FrisketPoint& o1 = p[(k + 1) % n];
      const FrisketPoint& n0 = q[k];
      const FrisketPoint& n1 = q[(k + 1) % n];
      const int32_t len = fixed_hypot(n1.h - n0.h, n1.v - n0.v);
      bool back = len == 0;
      if (!back) {
        const int32_t ux = tbx_fraction_div(n1.h - n0.h, len), uy = tbx_fraction_div(n1.v - n0.v, len);
        // The original edge is projected on the new edge's direction; below 1 it has turned round
        // or lost its length. A square of side 20 contracted by 15 has its top edge go from (0,
        // 0)-(20, 0) to (15, 15)-(5, 15), which projects to -20; all four sides turn, and nothing
        // is left.
        back = int64_t{tbx_fraction_mul(o1.h - o0.h, ux)} + tbx_fraction_mul(o1.v - o0.v, uy) < 1;
      }
      reversed[k] = back;
      if (back) ++turned;
    }
    // repair_reversed relies on this test, as it needs a good edge to start from.
    if (turned == n) return kWidenNothingLeft;
    if (turned) q = repair_reversed(std::move(q), reversed);
    if (q.size() < 3) return kWidenNothingLeft;
    q.push_back(q.front());
  } catch (const std::bad_alloc&) {
    alert_message_text("NewHandle failed in widen_frisket");
    return kWidenFailed;
  }
  f->points = std::move(q);
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  // The control records drew the outline before the offset; flattening them again (as the
  // callers do for a kept copy) would put that outline back.
  f->control_points.clear();
  f->control_point_count = 0;
  f->flags &= ~kFrisketCurved;
  simplify_frisket_outline(f, true);
  int result = kWidenDone;
  for (ListNode* n = f->children.next; n && n != &f->children;) {
    ListNode* next = n->next;
    Frisket* hole = Frisket::from_link(n);
    // The same signed distance serves the holes: one running against the outer outline's direction
    // shrinks as that outline grows.
    const int r = widen_frisket(hole, distance, 0);
    if (r == kWidenNothingLeft) {
      free_frisket(hole);
    } else if (r == kWidenFailed) {
      result = kWidenFailed;
      break;
    }
    n = next;
  }
  remove_outline_loops(f);
  if (result == kWidenFailed) return kWidenFailed;
  return has_outline(*f) ? kWidenDone : kWidenNothingLeft;
}

// Finds the first crossing pair of edges, cuts there and starts over, since the cut shifts the
// indices. Point 0 and the point at last_point are taken as the closing pair.
void remove_outline_loops(Frisket* f) {
  if (!f || f->is_group || f->last_point < 3) return;
  std::vector<FrisketPoint>& pts = f->points;
  // Every cut removes at least one point, so the search ends.
  for (size_t guard = pts.size() + 1; guard > 0; --guard) {
    const size_t n = static_cast<size_t>(f->last_point);  // edges
    Crossing found;
    size_t fi = 0, fj = 0;
    for (size_t i = 0; i < n && !found.found; ++i)
      for (size_t j = i + 1; j < n && !found.found; ++j) {
        found = edges_cross(pts[i], pts[i + 1], pts[j], pts[j + 1]);
        fi = i;
        fj = j;
      }
    if (!found.found) return;
    double total = 0;
    for (size_t k = 0; k < n; ++k) total += edge_length(pts[k], pts[k + 1]);
    // The loop runs from the crossing to the end of edge fi, over the whole edges between, and
    // along fj back to the crossing. With v 0.25 on a 40-pixel edge and w 0.5 on a 20-pixel one,
    // the two ends give 30 and 10.
    double loop = (1 - found.v) * edge_length(pts[fi], pts[fi + 1]) + found.w * edge_length(pts[fj], pts[fj + 1]);
    for (size_t k = fi + 1; k < fj; ++k) loop += edge_length(pts[k], pts[k + 1]);
    std::vector<FrisketPoint> next;
    // A tie keeps the loop. With fi 1 and fj 4, the loop is crossing, 2, 3, 4, crossing; the rest
    // is 0, 1, crossing, 5 and on to the closing point.
    if (loop >= total - loop) {
      next.push_back(found.at);
      next.insert(next.end(), pts.begin() + static_cast<std::ptrdiff_t>(fi + 1), pts.begin() + static_cast<std::ptrdiff_t>(fj + 1));
      next.push_back(found.at);
    } else {
      next.insert(next.end(), pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(fi + 1));
      next.push_back(found.at);
      next.insert(next.end(), pts.begin() + static_cast<std::ptrdiff_t>(fj + 1), pts.begin() + f->last_point + 1);
    }
    pts = std::move(next);
    f->last_point = static_cast<int16_t>(pts.size() - 1);
    if (f->last_point < 3) return;
  }
}

int widen_marked_friskets(int16_t command, bool report_failures) {
  canvas* c = current_canvas;
  // command indexes the remembered distances and kUndoKinds, so the range test must come first.
  if (!c || command < kWidenOutline || command > kBorderOutline || !canvas_has_marked_frisket(c)) return 0;
  if (!ask_distance(command, c)) return 0;
  static const int16_t kUndoKinds[3] = {kWidenUndoKind, kContractUndoKind, kBorderUndoKind};
  // Compared later to tell whether this command added a record, so that an older one is not
  // dropped.
  const UndoRecord* before = newest_undo_record(c);
  begin_selection_undo(c, kUndoKinds[command]);
  WidenRun run{command, widen_distances().by_command[command]};
  widen_marked_in_group(run, c->frisket_list, false);
  if (run.failed && report_failures) error_alert(kOutOfMemoryAlert);
  // An outline that contracts to nothing keeps its shape: when no outline moved the selection is
  // as it was, and a step that undoes nothing would only stand on the Edit menu.
  if (run.changed == 0) {
    if (newest_undo_record(c) != before) drop_newest_undo_record(c);
    return 0;
  }
  return 1;
}

void modify_selection_outline(int16_t command) {
  canvas* c = current_canvas;
  if (!c || !canvas_has_marked_frisket(c)) return;
  if (!widen_marked_friskets(command, true)) return;
  // Copied because mask_bounds is handed to the rasteriser by address below; the areas before and
  // after are both updated.
  ShortRect old = c->mask_bounds;
  fill_mask_rect(c, &old);
  c->selection_state.friskets_rasterised = 0;
  update_canvas_area(c, old);
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  record_frisket_selection(true);
  c->has_sel_rect = 0;
  c->selection_state.friskets_rasterised = 1;
  c->selection_state.mask_selection = 0;
  update_canvas_area(c, c->mask_bounds);
  set_cursor_by_id(-1, 0);
  drop_draw_mode_for_front_view();
}

void smooth_selection_command() {
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || !canvas_has_marked_frisket(c)) return;
  begin_selection_undo(c, kSmoothUndoKind);
  smooth_marked_friskets(view);
  c->has_sel_rect = 0;
}
