#include "shapes/shape_joining.h"

#include <cstring>
#include <utility>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_shapes.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/default_shape.h"
#include "shapes/shape_faults.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_memory.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

bool is_end(const shape* s, int16_t index) {
  return s && (s->flags & SHAPE_OPEN) && (index == 0 || index == s->point_count - 1);
}

bool same_anchor(const ShapeControlPoint& a, const ShapeControlPoint& b) {
  return a.anchor[0] == b.anchor[0] && a.anchor[1] == b.anchor[1];
}

void set_segment(ShapeControlPoint& p, bool leaves) {
  p.point_flags = (p.point_flags & ~kSegmentKindMask) | (leaves ? kSegmentLeaves : 0);
}

// A straight segment from p to the anchor `to`.
void straight_to(ShapeControlPoint& p, const int32_t to[2]) {
  std::memcpy(p.out_control, p.anchor, sizeof p.anchor);
  std::memcpy(p.in_control_next, to, sizeof p.anchor);
  set_segment(p, true);
}

bool resize_points(shape* s, int32_t records) {
  tbx_set_handle_size(s->points, records * static_cast<int32_t>(sizeof(ShapeControlPoint)));
  return tbx_get_handle_size(s->points) >= records * static_cast<int32_t>(sizeof(ShapeControlPoint));
}

// Fill and stroke of a contour that has just been closed follow the defaults for new shapes.
void paint_from_defaults(shape* s) {
  const shape& defaults = default_shape_template();
  if (defaults.flags & SHAPE_FILL) {
    s->fill_colour = defaults.fill_colour;
    s->flags |= SHAPE_FILL;
  } else {
    s->flags &= ~SHAPE_FILL;
  }
  if (defaults.flags & SHAPE_STROKE) {
    s->stroke_colour = defaults.stroke_colour;
    s->flags |= SHAPE_STROKE;
  } else {
    s->flags &= ~SHAPE_STROKE;
  }
}

void close_contour(shape* a) {
  ShapeControlPoint* p = shape_points(*a);
  const int16_t n = a->point_count;
  a->flags &= ~SHAPE_OPEN;
  if (same_anchor(p[n - 1], p[0])) {
    p[n - 1] = p[0];
    a->point_count = static_cast<int16_t>(n - 1);
    resize_points(a, n);
    p = shape_points(*a);
  } else {
    straight_to(p[n - 1], p[0].anchor);
  }
  p[a->point_count] = p[0];
  paint_from_defaults(a);
}

// Room in A for all of B's points and a spare record, made before the join touches anything:
// false when the joined contour could not be held (no memory, or more points than a contour counts).
bool make_room_for_append(shape* a, const shape* b) {
  const int32_t count = a->point_count + b->point_count;
  return count <= INT16_MAX - 1 && resize_points(a, count + 1);
}

// B's points after A's last (in place of it when the two coincide), in the room made for them.
void append_contour(shape* a, shape* b) {
  const int16_t na = a->point_count, nb = b->point_count;
  const ShapeControlPoint* pb = shape_points(*b);
  const bool touching = same_anchor(shape_points(*a)[na - 1], pb[0]);
  const int32_t count = touching ? na + nb - 1 : na + nb;
  // A shared end needs one record less than the room made: the array keeps its exact size.
  if (touching) resize_points(a, count + 1);
  ShapeControlPoint* pa = shape_points(*a);
  if (touching) {
    std::memcpy(&pa[na - 1], pb, static_cast<size_t>(nb) * sizeof(ShapeControlPoint));
  } else {
    straight_to(pa[na - 1], pb[0].anchor);
    std::memcpy(&pa[na], pb, static_cast<size_t>(nb) * sizeof(ShapeControlPoint));
  }
  a->point_count = static_cast<int16_t>(count);
  pa[count] = pa[0];
}

void redraw_joined(shape* a) {
  if (current_edit_area()) refresh_layer_object_view(a);
}

}  // namespace

void reverse_contour(shape* s) {
  if (!s) return;
  ShapeControlPoint* p = shape_points(*s);
  const int16_t n = s->point_count;
  if (!p || n < 2) return;
  const int16_t bracket = shape_begin_change(*s);
  for (int16_t i = 0; i < n - 1 - i; ++i) std::swap(p[i], p[n - 1 - i]);
  for (int16_t i = 0; i + 1 < n; ++i) {
    std::memcpy(p[i].out_control, p[i + 1].in_control_next, sizeof p[i].out_control);
    std::memcpy(p[i].in_control_next, p[i + 1].out_control, sizeof p[i].in_control_next);
  }
  set_segment(p[0], true);
  set_segment(p[n - 1], false);
  for (int k = 0; k < 2; ++k)
    p[n - 1].out_control[k] = static_cast<int32_t>(2 * static_cast<int64_t>(p[n - 1].anchor[k]) - p[n - 2].in_control_next[k]);
  p[n] = p[0];
  shape_end_change(*s, static_cast<uint8_t>(bracket));
}

bool can_join_endpoints() {
  // The menus ask this on every update: without an open document there is nothing to tell.
  if (!current_canvas || list_head_empty(document_list())) return false;
  count_selected_points(current_canvas);
  const ShapeSelCensus& census = shape_sel_census();
  return census.sel_count == 2 && is_end(census.sel_shapes[0], census.sel_points[0]) &&
         is_end(census.sel_shapes[1], census.sel_points[1]);
}

void join_endpoints() {
  if (!can_join_endpoints()) return;
  canvas* c = current_canvas;
  const ShapeSelCensus census = shape_sel_census();
  shape* a = census.sel_shapes[0];
  shape* b = census.sel_shapes[1];
  const int16_t at_a = census.sel_points[0], at_b = census.sel_points[1];
  if (a != b && !make_room_for_append(a, b)) {
    // Nothing has changed yet: no step to undo, no change to save, nothing to replay.
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // Undo takes the join back from its record and A's points kept in it: without either the join
  // could not be undone, so it changes nothing. A document that keeps no undo joins without.
  const uint32_t order = newest_undo_order(c);
  shape_faults().begin_layer_list_undo(kJoinOpcode, c);
  const bool recorded = undo_record_taken_after(c, order) != nullptr;
  if (!c->undo_off && (!recorded || !shape_faults().snapshot_shape_points(a))) {
    if (recorded) drop_newest_undo_record(c);
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const int16_t bracket = shape_begin_change(*a);
  if (a == b) {
    close_contour(a);
  } else {
    if (at_a != a->point_count - 1 && a->point_count > 1) reverse_contour(a);
    const bool b_reversed = at_b == b->point_count - 1 && b->point_count > 1;
    if (b_reversed) reverse_contour(b);
    append_contour(a, b);
    if (b_reversed) reverse_contour(b);
    remove_layer_with_undo(b, nullptr);
    rebuild_channels_list();
    refresh_layer_controls(true);
  }
  shape_end_change(*a, static_cast<uint8_t>(bracket));
  end_undo_checkpoint();
  redraw_joined(a);
  update_object_bounds(a);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  record_join();
}

void record_join() { record_opcode(kJoinOpcode); }

bool join_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  if (mode != kScriptPlay)
    return run_keyword_command_mode(
        mode, session, argument, KeywordCommand{"join", kJoinOpcode, kOpcodeNeedsDocument, join_script_handler, false});
  join_endpoints();
  return true;
}
