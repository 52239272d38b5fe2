/*
 * Runs scale, rotate and skew drags on the marked friskets through one shared edit state. Each
 * drag computes the box of the marked friskets, stores a preview map and a commit operation in
 * that state, then updates the map's factors as the pointer moves, inverting only the mapped box
 * on screen. Scaling is split over separate begin, step and finish calls, while rotating and
 * skewing follow the pointer inside one call and finish themselves. The finish applies the commit
 * operation to the friskets even if nothing moved, so every drag must start from identity factors.
 */
#include "selection/friskets/frisket_transform_drags.h"

#include <cstdlib>

#include "app/graphics/cursor_registry.h"
#include "app/values/long_rects.h"
#include "commands/edit_menu.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_areas.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/friskets/frisket_handles.h"
#include "selection/friskets/frisket_move_drag.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/selection_mask.h"
#include "selection/selection_readouts.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "tools/tool.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

// Indexed by handle number. Even rows are corners and scale both axes, rows 1 and 5 scale only x,
// rows 3 and 7 only y.
const FrisketHandleRow kFrisketHandleTable[8] = {
    {1, 1, 117, 217}, {1, 0, 118, 123}, {1, 1, 120, 217}, {0, 1, 119, 122},
    {1, 1, 121, 217}, {1, 0, 118, 123}, {1, 1, 116, 217}, {0, 1, 119, 122},
};

namespace {

constexpr int16_t kRotateCursor = 217;

FrisketEditState& state() { return frisket_edit_state(); }

// Handles are numbered round the box, so the one across is four further on: 6 gives 10 % 8 = 2.
int16_t opposite(int16_t handle) { return static_cast<int16_t>((handle + 4) % 8); }

FixedPoint press_point(const DocMousePoint& point) { return FixedPoint{point.doc_h * 0x10000, point.doc_v * 0x10000}; }

// Must run before set_up and before a handle point is read, since both take the box from the
// state.
void compute_transform_box() {
  long_rect_reset(state().transform_box);
  for_each_marked_frisket(unite_into_transform_box_op, false);
}

// The first_damage flag makes the first visible frisket replace the zero rectangle; uniting with
// it could stretch the area to the window origin.
void collect_damage() {
  state().first_damage = 1;
  state().damage_rect = ShortRect{};
  for_each_marked_frisket(add_frisket_to_damage_rect, false);
}

// Corners run round the box from the top left, so 0 and 2 are diagonal; the info readout relies on
// that.
void reset_corners() {
  const LongRect& b = state().transform_box;
  FixedPoint* c = state().box_corners;
  c[0] = {b.left, b.top}, c[1] = {b.right, b.top}, c[2] = {b.right, b.bottom}, c[3] = {b.left, b.bottom};
}

// The common start of every handle drag: the box, the maps, the area before the change; the
// handles erased.
void set_up(const DocMousePoint& point, FrisketPointMap preview, FrisketOperation commit, bool orient) {
  FrisketEditState& s = state();
  s.start_point = press_point(point);
  s.last_window_point = press_window_point(point);
  s.changed = 0;
  reset_corners();
  s.preview_map = preview;
  s.commit_map = commit;
  s.orient_after = orient ? 1 : 0;
  collect_damage();
  // Nothing is inverted yet; a flag left set would make the first redraw invert a box that was
  // never drawn.
  s.box_shown = 0;
  set_frisket_outlines_shown(point.view, false);
  s.drag_view = point.view;
}

// Rounds 16.16 with halves going up: 2.5 gives 3 and -2.5 gives -2. The 64-bit sum keeps values
// near the top of the range from overflowing.
int16_t nearest_whole(int32_t v) { return static_cast<int16_t>((int64_t{v} + 0x8000) >> 16); }

// The box through the preview map, drawn again (the old one erased first).
void redraw_feedback(BrslEditArea* view) {
  FrisketEditState& s = state();
  // Inverting the same corners twice restores the pixels, so this must come before the corners are
  // recomputed.
  if (s.box_shown) invert_fixed_quad(view, s.box_corners);
  // Each redraw maps the untouched box again, so factors measured from the press do not accumulate
  // from move to move.
  reset_corners();
  for (FixedPoint& corner : s.box_corners) s.preview_map(corner.x, corner.y);
  show_selection_geometry_in_info(ShortPoint{nearest_whole(s.box_corners[0].y), nearest_whole(s.box_corners[0].x)},
                                  ShortPoint{nearest_whole(s.box_corners[2].y), nearest_whole(s.box_corners[2].x)}, true);
  invert_fixed_quad(view, s.box_corners);
  s.box_shown = 1;
}

// The next pointer position of a modal drag in 16.16, false when it has not moved.
bool next_position(canvas* c, BrslEditArea* view, ShortPoint at, FixedPoint* p) {
  // Snapping comes before the comparison, so a pointer held on a guide counts as not having moved.
  if (guides_snap(c)) snap_point_to_guides(c, &at);
  FrisketEditState& s = state();
  if (at.h == s.last_window_point.h && at.v == s.last_window_point.v) return false;
  s.last_window_point = at;
  *p = view->WindowPointToDocFixed(at);
  return true;
}

// Opens the undo step once per drag, at the first effective movement, so a plain click leaves
// none.
void first_change(canvas* c, int16_t undo) {
  if (state().changed) return;
  begin_selection_undo(c, undo);
  state().changed = 1;
}

int32_t magnitude_with_sign(int32_t magnitude, int32_t sign) {
  const int32_t m = magnitude < 0 ? -magnitude : magnitude;
  return sign < 0 ? -m : m;
}

// The union of the bounds of the marked friskets of the top level only.
LongRect top_level_marked_bounds(canvas* c) {
  // A result still in its reset state has right below left, which the rotation reads as no marked
  // frisket found.
  LongRect r;
  long_rect_reset(r);
  if (list_head_empty(c->frisket_list)) return r;
  for (ListNode* n = c->frisket_list.next; n != &c->frisket_list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if (f->flags & kFrisketMarked) long_rect_union(f->bounds, r);
  }
  return r;
}

}  // namespace

Frisket* add_frisket_to_damage_rect(Frisket* f) {
  BrslEditArea* area = current_edit_area();
  ShortRect r{};
  if (!area || !frisket_window_rect(area, f, &r)) return nullptr;
  FrisketEditState& s = state();
  if (s.first_damage)
    s.damage_rect = r;
  else
    tbx_union_rect(&s.damage_rect, &r, &s.damage_rect);
  s.first_damage = 0;
  return nullptr;
}

bool frisket_scaling() { return state().scaling != 0; }

void begin_frisket_scale(DocMousePoint& point, int16_t handle) {
  canvas* c = point.doc;
  if (!c || !point.view || handle < 0 || handle > 7) return;
  FrisketEditState& s = state();
  compute_transform_box();
  const FixedPoint anchor = frisket_handle_point(s.transform_box, opposite(handle));
  const FrisketHandleRow& row = kFrisketHandleTable[handle];
  s.scale_map.ax = anchor.x;
  s.scale_map.ay = anchor.y;
  s.scale_map.scale_x = row.scales_x;
  s.scale_map.scale_y = row.scales_y;
  set_cursor_by_id(row.scale_cursor, 0);
  // The same condition picks both the preview map and the commit operation, so the drawn box and
  // the final result stay in step.
  const bool whole = c->has_sel_rect != 0;
  set_up(point, whole ? scale_whole_point_map : scale_point_map, whole ? scale_frisket_whole_op : scale_frisket_op, false);
  s.scaling = 1;
  // A factor of 1.0 on both axes, so a release without a step leaves the friskets' size alone.
  s.scale_map.sx = s.scale_map.sy = 0x10000;
}

void frisket_scale_step(const DocMousePoint& point) {
  FrisketEditState& s = state();
  canvas* c = point.doc;
  BrslEditArea* view = s.drag_view;
  if (!s.scaling || !c || !view) return;
  FixedPoint p{};
  if (!next_position(c, view, ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)}, &p))
    return;
  FrisketScaleMap& m = s.scale_map;
  // A pointer on the anchor would make both factors zero and collapse the box to a point.
  if (p.x == m.ax && p.y == m.ay) return;
  if (s.start_point.x == m.ax && s.start_point.y == m.ay) return;
  // A zero denominator saturates; an axis the handle does not scale is never applied.
  m.sx = tbx_fixed_div(p.x - m.ax, s.start_point.x - m.ax);
  // With the anchor at 100 and the press at 200, a pointer at 250 gives 150/100, or 0x18000; one
  // at 50 gives -0.5, which mirrors the box.
  m.sy = tbx_fixed_div(p.y - m.ay, s.start_point.y - m.ay);
  if (m.scale_x && m.scale_y && (point.modifiers & Vantyr::Brisal::Tools::kShift)) {
    const LongRect& b = s.transform_box;
    // The longer side of the original box leads, and the other axis takes its size but keeps its
    // own sign. A 300 by 100 box with factors 1.5 and -0.2 ends with 1.5 and -1.5. On a square the
    // vertical factor leads.
    if (int64_t{b.right} - b.left > int64_t{b.bottom} - b.top)
      m.sy = magnitude_with_sign(m.sx, m.sy);
    else
      m.sx = magnitude_with_sign(m.sy, m.sx);
  }
  first_change(c, kFrisketScaleUndo);
  redraw_feedback(view);
}

void rotate_friskets_drag(DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  if (!c || !view) return;
  FrisketEditState& s = state();
  compute_transform_box();
  LongRect centre_box = top_level_marked_bounds(c);
  // Only members of open groups marked: they turn about the middle of their own box.
  if (centre_box.right < centre_box.left) centre_box = s.transform_box;
  FrisketRotateMap& m = s.rotate_map;
  // The sum of two 16.16 edges can exceed 32 bits, so it is formed in 64.
  m.cx = static_cast<int32_t>((int64_t{centre_box.left} + centre_box.right) / 2);
  m.cy = static_cast<int32_t>((int64_t{centre_box.top} + centre_box.bottom) / 2);
  set_up(point, rotate_point_map, rotate_frisket_op, false);
  // The identity matrix, which the finish applies if the pointer never moves.
  m.m11 = m.m22 = 0x10000;
  m.m12 = m.m21 = 0;
  set_cursor_by_id(kRotateCursor, 0);
  follow_view_drag(point, [&](ShortPoint at, bool) {
    FixedPoint p{};
    if (!next_position(c, view, at, &p)) return;
    // The centre itself has no direction, so no angle can be taken there.
    if (p.x == m.cx && p.y == m.cy) return;
    first_change(c, kFrisketRotateUndo);
    // The arctangent takes the vertical difference first: with that order the press point
    // lands on the ray from the centre through the pointer.
    const int32_t a0 = tbx_fixed_atan2(s.start_point.y - m.cy, s.start_point.x - m.cx);
    const int32_t a1 = tbx_fixed_atan2(p.y - m.cy, p.x - m.cx);
    // The turn is measured from the press, not from the previous move. Where the arctangent wraps,
    // the difference is off by a full turn, which sine and cosine ignore.
    const int32_t theta = a1 - a0;
    // The shift brings values with 30 fraction bits down to 16.16: 0x40000000 becomes 0x10000. A
    // quarter turn thus gives m11 = m22 = 0, m12 = 0x10000 and m21 = -0x10000.
    const int32_t cosine = tbx_fixed_cos(theta) >> 14, sine = tbx_fixed_sin(theta) >> 14;
    m.m11 = cosine;
    m.m12 = sine;
    m.m21 = -sine;
    m.m22 = cosine;
    redraw_feedback(view);
  });
  finish_frisket_transform(view);
}

void skew_friskets_drag(DocMousePoint& point, int16_t handle) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  if (!c || !view || handle < 0 || handle > 7) return;
  FrisketEditState& s = state();
  FrisketSkewMap& m = s.skew_map;
  // Handles 1 and 5 lie on the left and right edges, so their distance from the pivot is measured
  // along x; otherwise it is measured along y.
  m.by_horizontal = (handle == 1 || handle == 5) ? 1 : 0;
  compute_transform_box();
  const FixedPoint pivot = frisket_handle_point(s.transform_box, opposite(handle));
  m.px = pivot.x;
  m.py = pivot.y;
  set_cursor_by_id(kFrisketHandleTable[handle].command_cursor, 0);
  set_up(point, skew_point_map, skew_frisket_op, true);
  m.fx = m.fy = 0;
  follow_view_drag(point, [&](ShortPoint at, bool) {
    FixedPoint p{};
    if (!next_position(c, view, at, &p) || p == s.start_point) return;
    int32_t span = 0;
    if (m.by_horizontal) {
      // A press level with the pivot would leave a zero span to divide by.
      if (s.start_point.x == m.px || p.x == m.px) return;
      span = s.start_point.x - m.px;
    } else {
      if (s.start_point.y == m.py || p.y == m.py) return;
      span = s.start_point.y - m.py;
    }
    // Both factors are pointer travel over the press's distance from the pivot. With the pivot at
    // x 100, a press at x 200 and a move of 50 straight down, fx is 0 and fy is 0.5, or 0x8000.
    m.fx = tbx_fixed_div(p.x - s.start_point.x, span);
    m.fy = tbx_fixed_div(p.y - s.start_point.y, span);
    first_change(c, kFrisketSkewUndo);
    redraw_feedback(view);
  });
  finish_frisket_transform(view);
}

void finish_frisket_transform(BrslEditArea* view) {
  FrisketEditState& s = state();
  canvas* c = view ? view->GetCanvas() : nullptr;
  // Removes the last inverted box while its corners are still those that were drawn.
  if (s.box_shown) invert_fixed_quad(view, s.box_corners);
  s.box_shown = 0;
  s.scaling = 0;
  // The drag state is cleared before the early return, so later scale steps are ignored even when
  // there is no canvas.
  s.drag_view = nullptr;
  if (!c || !s.commit_map) return;
  for_each_marked_frisket(s.commit_map, false);
  // Runs after the commit, because the bounds have to follow the moved points.
  for_each_marked_frisket(frisket_bounds_op, true);
  if (s.orient_after) for_each_marked_frisket(orient_frisket_op, false);
  if (s.changed) {
    // This area was collected before the change and covers where the friskets were; the next call
    // deals with where they are now.
    view->InvalidateArea(s.damage_rect);
    invalidate_selected_friskets();
    record_frisket_selection(true);
  } else if (!s.handles_shown) {
    // Nothing changed, so the handles hidden at the start of the drag are put back here.
    set_frisket_outlines_shown(view, true);
  }
  if (marked_friskets_active()) erase_selection_mask(c);
  report_selection_bounds(false);
  update_menu_state();
  update_edit_menu();
}
