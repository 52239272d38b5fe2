/*
 * Turns each press into one change of an open contour: a new last point, a closed contour or a
 * reworked last point. pen_point_at finds or creates the path, opens the undo step, picks the case
 * by the distance to the first and last anchors, and records the click once at the end. A live
 * drag and script playback run the same case code through track, which calls a step for new
 * positions. A point's record holds its anchor, its leaving handle and, in in_control_next, the
 * handle that arrives at the following point. The array keeps one record more than the contour has
 * points, a repeat of the first.
 */
#include "shapes/pen_tool.h"

#include <cmath>
#include <cstring>

#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/new_shapes.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "shapes/default_shape.h"
#include "shapes/point_hits.h"
#include "shapes/point_records.h"
#include "shapes/shape_editing.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_joining.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_memory.h"
#include "TbxEventRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kPenLabels[4] = {345, 346, 347, 348};
constexpr uint32_t kNewPointFlags = kSegmentLeaves | POINT_SELECTED | POINT_SEGMENT_SELECTED;

bool same(const LongPoint& a, const LongPoint& b) { return a.h == b.h && a.v == b.v; }

void set(int32_t p[2], const LongPoint& q) {
  p[0] = q.h;
  p[1] = q.v;
}

LongPoint at(const int32_t p[2]) { return LongPoint{p[0], p[1]}; }

// 2 * c - m: the handle opposite m about c.
LongPoint mirrored(const LongPoint& c, const LongPoint& m) { return LongPoint{2 * c.h - m.h, 2 * c.v - m.v}; }

// The drag of one case: each new pointer position M goes to step; without an event, step runs
// once with p2 when it differs from p1. p2 ends as the last position.
template <typename Step>
void track(DocMousePoint* event, const LongPoint& p1, LongPoint& p2, Step step) {
  set_cursor_by_id(kPenDragCursor, 0);
  if (!event) {
    if (!same(p2, p1)) step(p2);
    return;
  }
  // Starting from the press point means that a press without movement runs no step, which
  // reuse_last_point relies on to tell a click from a drag.
  LongPoint last = p1;
  follow_view_drag(*event, [&](ShortPoint window, bool) {
    const LongPoint m = pointer_document_point(*event, window);
    // Set before the comparison so that p2, which is recorded afterwards, is the last position
    // even when no step runs.
    p2 = m;
    if (same(m, last)) return;
    last = m;
    step(m);
    event->doc->invalidate_window();
  });
}

// The shape's repeat record takes record 0 again and its change ends.
void end_points_change(shape& s, int16_t bracket) {
  // The repeat lies at index point_count, just past the last point. It is refreshed before the
  // change ends, because the edits above may have altered record 0.
  if (ShapeControlPoint* p = shape_points(s)) std::memcpy(&p[s.point_count], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(s, static_cast<uint8_t>(bracket));
}

// In a path of one point, index 0 is both ends.
bool is_open_end(const shape* s, int16_t index) {
  return s && (s->flags & SHAPE_OPEN) && (index == 0 || index == s->point_count - 1);
}

// Common ending of the clicks that add no point: the bounds are brought up to date first, then the
// path is repainted, the document marked changed and the path's layer selected.
void finish_click(canvas* c, shape* s) {
  update_object_bounds(s);
  s->selected = 1;
  update_canvas_rect(c, s, nullptr, true, true);
  set_document_changed(c->document_changed, true);
  select_layer(c, s, false, false, true);
}

// A new path from the defaults on top of the stack, noted for undo; null without memory.
shape* start_pen_path(canvas* c, cruiser* remembered) {
  select_none(c);
  if (c->current_layer) deselect_layers(c, true);
  // A free path, named with the document's next shape number like the rectangles and ovals.
  shape* s = create_shape_from_defaults(c, nullptr, kShapeCodeFree, 0, -1);
  // Nothing has been opened for undo yet, so the caller can leave without ending a checkpoint.
  if (!s) return nullptr;
  s->flags |= SHAPE_OPEN;
  paint_by_curve_flags(*s, false);
  s->tree_level = 1;
  c->append_child(s);
  // Undoing the path chooses again the layer chosen before it, not the canvas that the
  // deselection above left chosen.
  begin_layer_list_undo(kPenPointOpcode, c, remembered);
  if (remembered) c->set_current_layer(remembered);
  note_layer_inserted_undo(s, nullptr, c);
  rebuild_channels_list();
  refresh_layer_controls(true);
  return s;
}

// A click on the first point closes the contour; the drag turns its leaving handle.
void close_path(canvas* c, shape& s, int16_t bracket, DocMousePoint* event, const LongPoint& p1, LongPoint& p2) {
  // The caller makes sure of at least 2 points, so f and l are different records. The array isn't
  // resized during the drag, which keeps both references valid.
  ShapeControlPoint* p = shape_points(s);
  ShapeControlPoint& f = p[0];
  ShapeControlPoint& l = p[s.point_count - 1];
  f.point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
  l.point_flags |= POINT_SEGMENT_SELECTED;
  // Cleared before the drag, so that the repaints during it already treat the contour as closed.
  s.flags &= ~SHAPE_OPEN;
  set(l.in_control_next, mirrored(at(f.anchor), at(f.out_control)));
  l.point_flags = (l.point_flags & ~kSegmentKindMask) | kSegmentLeaves;
  // Measured once, before the drag changes the handle. A handle that lies on its anchor has length
  // 0 and stays there however far the pointer goes.
  const double length = std::hypot(static_cast<double>(f.out_control[0] - f.anchor[0]),
                                   static_cast<double>(f.out_control[1] - f.anchor[1]));
  track(event, p1, p2, [&](const LongPoint& m) {
    // The arriving handle mirrors the pointer itself, at its full distance: anchor (10, 10) and
    // pointer (14, 13) give (6, 7). A corner point leaves it as it was set above.
    if (!(f.point_flags & POINT_CORNER)) set(l.in_control_next, mirrored(at(f.anchor), m));
    const double dx = static_cast<double>(m.h) - f.anchor[0], dy = static_cast<double>(m.v) - f.anchor[1];
    const double d = std::hypot(dx, dy);
    // Towards the pointer with the handle's length kept; on the anchor the handle stays.
    if (d <= 0) return;
    // With a handle of length 5 and the pointer (30, 40) away from the anchor, d is 50 and the
    // handle ends at (3, 4) from the anchor.
    f.out_control[0] = f.anchor[0] + static_cast<int32_t>(std::lround(dx * length / d));
    f.out_control[1] = f.anchor[1] + static_cast<int32_t>(std::lround(dy * length / d));
  });
  end_points_change(s, bracket);
  paint_by_curve_flags(s, true);
  orient_shape_contours(&s, 1);
  // A closed contour has no end to go on from, so the pen lets go of it.
  pen_path() = nullptr;
  finish_click(c, &s);
}

// A click on the last point makes it a corner whose leaving handle the drag pulls (or retracts).
void reuse_last_point(canvas* c, shape& s, int16_t bracket, DocMousePoint* event, const LongPoint& p1, LongPoint& p2) {
  ShapeControlPoint& l = shape_points(s)[s.point_count - 1];
  // As a corner the point keeps its arriving handle, stored in the record before it, while the
  // drag moves only the leaving one.
  l.point_flags = (l.point_flags & ~kSegmentKindMask) | POINT_CORNER | POINT_SELECTED | POINT_SEGMENT_SELECTED |
                  kSegmentLeaves;
  bool moved = false;
  track(event, p1, p2, [&](const LongPoint& m) {
    set(l.out_control, m);
    moved = true;
  });
  // A plain click pulls the leaving handle back onto the anchor, so the next segment starts
  // without a curve from this side.
  if (!moved) set(l.out_control, at(l.anchor));
  l.point_flags &= ~(kSegmentKindMask | POINT_SEGMENT_SELECTED);
  end_points_change(s, bracket);
  finish_click(c, &s);
}

// A new last point at q, its handles pulled by the drag.
bool add_point(canvas* c, shape& s, DocMousePoint* event, const LongPoint& q, const LongPoint& p1, LongPoint& p2) {
  const int16_t n = static_cast<int16_t>(s.point_count + 1);
  // Room for n points and the repeat record: the third point needs 4 records. The count and flags
  // are touched only after the resize has succeeded, so a failure leaves the contour as it was.
  tbx_set_handle_size(s.points, static_cast<int32_t>((n + 1) * sizeof(ShapeControlPoint)));
  if (tbx_last_memory_result() != 0) return false;
  s.flags |= SHAPE_OPEN;
  s.point_count = n;
  const int16_t bracket = shape_begin_change(s);
  // Fetched after the resize, which may have moved the block.
  ShapeControlPoint* p = shape_points(s);
  ShapeControlPoint& added = p[n - 1];
  // This slot held the repeat of record 0 until now; end_points_change writes the repeat again one
  // place further on.
  added = ShapeControlPoint{};
  added.point_flags = kNewPointFlags;
  set(added.anchor, q);
  set(added.out_control, q);
  set(added.in_control_next, q);
  // The first point of a path has no segment arriving at it, and so no earlier record to adjust.
  ShapeControlPoint* last = n > 1 ? &p[n - 2] : nullptr;
  if (last) set(last->in_control_next, q);
  track(event, p1, p2, [&](const LongPoint& m) {
    set(added.out_control, m);
    // The handle arriving at the new point belongs to the previous record. It mirrors the pointer
    // about q, which keeps the curve smooth through the new anchor.
    if (last) set(last->in_control_next, mirrored(q, m));
  });
  // No point follows yet, so this handle is a placeholder; the next added point or the closing of
  // the contour sets it anew.
  std::memcpy(added.in_control_next, added.out_control, sizeof added.in_control_next);
  added.point_flags &= ~kSegmentKindMask;
  end_points_change(s, bracket);
  update_object_bounds(&s);
  s.selected = 1;
  // The first point gives a new path its first content, so the lists built when it was still empty
  // are refreshed.
  if (n == 1) {
    rebuild_channels_list();
    refresh_layer_controls(true);
  }
  update_canvas_rect(c, &s, nullptr, true, true);
  set_document_changed(c->document_changed, true);
  select_layer(c, &s, false, false, true);
  return true;
}

// The end of the open contour the selection or the press names, made the contour's last point.
shape* continued_path(canvas* c, const LongPoint& down) {
  count_selected_points(c);
  const ShapeSelCensus& census = shape_sel_census();
  shape* chosen = nullptr;
  if (census.sel_count == 1 && is_open_end(census.sel_shapes[0], census.sel_points[0])) {
    chosen = census.sel_shapes[0];
    // Points are only ever appended at the end of the array, so a path continued from its first
    // point is turned round.
    if (census.sel_points[0] == 0) reverse_contour(chosen);
  }
  const shape* from_selection = chosen;
  // Tested after the reversal above, so that hit_index counts in the new order. An end under the
  // press wins over the selected one.
  if (find_point_hit_in_canvas(c, down, false)) {
    const CurveHit& hit = curve_hit();
    if (hit.hit_part == kHitAnchor && is_open_end(hit.hit_shape, hit.hit_index)) {
      // On the path already chosen by the selection, index 0 is the far end. It must stay first,
      // because the click there is to close the contour; reversing would make it the last point
      // instead.
      if (hit.hit_index == 0 && hit.hit_shape != from_selection) reverse_contour(hit.hit_shape);
      chosen = hit.hit_shape;
    }
  }
  return chosen;
}

}  // namespace

// Callers get a reference and assign through it; the pointer doesn't own the shape.
shape*& pen_path() {
  static shape* path = nullptr;
  return path;
}

void pen_tool_mouse_down(DocMousePoint& point) {
  if (point.modifiers & kTbxCmdKey) {
    shape_command_click(point);
    return;
  }
  LongPoint p1{}, p2{};
  pen_point_at(&point, p1, p2);
}

int16_t pen_point_at(DocMousePoint* event, LongPoint& p1, LongPoint& p2) {
  BrslEditArea* area = event ? event->view : current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return 0;
  // The commands called on the way, such as the deselection, aren't to be recorded on their own;
  // the click is recorded as a whole.
  const uint8_t was_suspended = suspend_recording();
  // Read before start_pen_path deselects the layers, so that undo can return to it.
  cruiser* remembered = c->current_layer;
  if (event) p1 = p2 = LongPoint{event->doc_h * 65536, event->doc_v * 65536};
  // Recording is restored before record_pen_point, which would otherwise fall into the suspended
  // stretch.
  auto common_end = [&] {
    end_undo_checkpoint();
    set_recording_suspended(was_suspended);
    record_pen_point(p1, p2);
    update_menu_state();
  };
  shape*& path = pen_path();
  path = continued_path(c, p1);
  const bool created = path == nullptr;
  if (created) {
    path = start_pen_path(c, remembered);
    // No checkpoint is open here, so common_end is passed by and only the recording state is
    // restored.
    if (!path) {
      set_recording_suspended(was_suspended);
      return 1;
    }
  }
  const LongPoint q = event ? pointer_document_point(*event, ShortPoint{static_cast<int16_t>(event->window_v),
                                                        static_cast<int16_t>(event->window_h)})
                            : p1;
  // A new path opened its undo step in start_pen_path; an existing one needs its points saved
  // before the first change to them.
  if (!created) {
    begin_layer_list_undo(kPenAddPointOpcode, c);
    snapshot_shape_points(path);
  }
  if (c->selection_active && c->selection_state.mask_selection) select_none(c);
  if (c->current_layer) deselect_layers(c, false);
  // Cleared before the cases below select the points and segments they leave chosen.
  clear_point_selections(c);
  update_canvas_rect(c, path, nullptr, true, true);
  shape& s = *path;
  if (s.point_count >= 1) {
    const int16_t bracket = shape_begin_change(s);
    ShapeControlPoint* p = shape_points(s);
    ShapeControlPoint& l = p[s.point_count - 1];
    // The first anchor is tested before the last. With a single point they are the same anchor,
    // which the next test handles.
    if (s.point_count >= 2 && points_within_pick_distance(area, q, at(p[0].anchor))) {
      close_path(c, s, bracket, event, p1, p2);
      common_end();
      return 1;
    }
    if (points_within_pick_distance(area, q, at(l.anchor))) {
      if (s.point_count == 1) {
        // Nothing changes: the point stays selected, so that the next click goes on from it.
        l.point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
        end_points_change(s, bracket);
      } else {
        reuse_last_point(c, s, bracket, event, p1, p2);
      }
      common_end();
      return 1;
    }
    // The old last point gains a leaving segment and gives up its selection to the point about to
    // be added.
    l.point_flags = ((l.point_flags & ~kSegmentKindMask) | kSegmentLeaves | POINT_SEGMENT_SELECTED) & ~POINT_SELECTED;
    // Ended here because add_point resizes the array and brackets its own change; the other cases
    // end this bracket themselves.
    shape_end_change(s, static_cast<uint8_t>(bracket));
  }
  add_point(c, s, event, q, p1, p2);
  common_end();
  return 1;
}

int16_t pen_hover_cursor(DocMousePoint& point) {
  canvas* c = point.doc;
  shape* remembered = nullptr;
  // -1 matches no point index while no single open end is selected.
  int16_t other_end = -1;
  if (c) {
    count_selected_points(c);
    const ShapeSelCensus& census = shape_sel_census();
    if (census.sel_count == 1 && is_open_end(census.sel_shapes[0], census.sel_points[0])) {
      remembered = census.sel_shapes[0];
      // With 5 points and index 0 selected the other end is 4; with 4 selected it is 0.
      other_end = census.sel_points[0] == 0 ? static_cast<int16_t>(remembered->point_count - 1) : int16_t{0};
    }
  }
  // Each press finds its path again from the selection and the point hit.
  pen_path() = nullptr;
  const bool quick_curve = current_tool_id() == Vantyr::Brisal::Tools::kQuickCurveTool;
  int16_t cursor = quick_curve ? kQuickCurveCursor : kPenCursor;
  if (c && find_point_hit_in_canvas(c, LongPoint{point.doc_h * 65536, point.doc_v * 65536}, true)) {
    const CurveHit& hit = curve_hit();
    if (hit.hit_part == kHitAnchor && is_open_end(hit.hit_shape, hit.hit_index)) {
      if (hit.hit_shape == remembered)
        cursor = quick_curve ? kPenContinueCursor : (hit.hit_index == other_end ? kPenCloseCursor : kPenOtherEndCursor);
      else
        cursor = quick_curve ? kQuickCurveCursor : kPenOtherEndCursor;
    }
  }
  set_cursor_by_id(cursor, 0);
  return cursor;
}

void record_pen_point(const LongPoint& p1, const LongPoint& p2) {
  // The order must match kFields in the script handler, which reads the values back by position.
  const int32_t values[4] = {p1.h, p1.v, p2.h, p2.v};
  record_fixed_fields(kPenPointOpcode, values, 4);
}

bool pen_point_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[4] = {"p1x", "p1y", "p2x", "p2y"};
  const FixedFieldCommand command{"pen_point", kPenPointOpcode, kFields, 4, kPenLabels, 1, 0, false,
                                  [](const int32_t* v) {
                                    LongPoint p1{v[0], v[1]}, p2{v[2], v[3]};
                                    // Without an event the drag becomes at most one step, straight
                                    // to p2.
                                    pen_point_at(nullptr, p1, p2);
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, pen_point_script_handler);
}
