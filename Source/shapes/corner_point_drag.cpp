#include "shapes/corner_point_drag.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/undo/undo_shapes.h"
#include "shapes/edit_feedback.h"
#include "shapes/point_hits.h"
#include "shapes/point_records.h"
#include "shapes/shape_editing.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tools/tool.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_tool_events.h"
#include "TbxEventRecord.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int32_t kRetractPixels = 3;
constexpr int16_t kDragCursor = 143;
constexpr int16_t kCornerLabels[4] = {347, 348, 347, 348};

void set(int32_t p[2], const LongPoint& q) { p[0] = q.h, p[1] = q.v; }
LongPoint at(const int32_t p[2]) { return LongPoint{p[0], p[1]}; }
LongPoint mirrored(const int32_t c[2], const LongPoint& m) { return LongPoint{2 * c[0] - m.h, 2 * c[1] - m.v}; }

// Whether the points differ in anything but their selection marks, which the drag always resets.
bool outline_changed(const std::vector<ShapeControlPoint>& before, const ShapeControlPoint* after) {
  constexpr uint32_t kMarks = POINT_SELECTED | POINT_SEGMENT_SELECTED;
  for (size_t i = 0; i < before.size(); ++i) {
    ShapeControlPoint a = before[i], b = after[i];
    a.point_flags &= ~kMarks, b.point_flags &= ~kMarks;
    if (std::memcmp(&a, &b, sizeof a) != 0) return true;
  }
  return false;
}

}  // namespace

void corner_point_tool_mouse_down(DocMousePoint& point) {
  if (point.modifiers & kTbxCmdKey) {
    shape_command_click(point);
    return;
  }
  drag_curve_point(&point, LongPoint{}, LongPoint{});
}

void drag_curve_point_at(const LongPoint& start, const LongPoint& end) { drag_curve_point(nullptr, start, end); }

void drag_curve_point(DocMousePoint* event, LongPoint start, LongPoint end) {
  BrslEditArea* area = event ? event->view : current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  if (event) start = LongPoint{event->doc_h * 65536, event->doc_v * 65536};
  if (!find_point_hit_in_canvas(c, start, false)) return;
  const CurveHit hit = curve_hit();
  shape& s = *hit.hit_shape;
  const int16_t bracket = shape_begin_change(s);
  ShapeControlPoint* p = shape_points(s);
  const int16_t n = s.point_count;
  const bool open = (s.flags & SHAPE_OPEN) != 0;
  ShapeControlPoint& P = p[hit.hit_index];
  ShapeControlPoint* N = hit.hit_index + 1 < n ? &p[hit.hit_index + 1] : (open ? nullptr : &p[0]);
  ShapeControlPoint* B = hit.hit_index > 0 ? &p[hit.hit_index - 1] : (open ? nullptr : &p[n - 1]);
  const std::vector<ShapeControlPoint> before(p, p + n);
  update_canvas_rect(c, &s, nullptr, true, true);
  const uint32_t undo_order = newest_undo_order(c);
  begin_layer_list_undo(kCornerClickOpcode, c);
  snapshot_shape_points(&s);
  clear_point_selections(c);
  set_cursor_by_id(kDragCursor, 0);
  const int64_t retract = static_cast<int64_t>(kRetractPixels) * area->InverseZoom();
  bool keep_offset = false;
  LongPoint offset{};
  auto step = [&](LongPoint m) {
    if (hit.hit_part == kHitAnchor) {
      LongPoint d{m.h - P.anchor[0], m.v - P.anchor[1]};
      if (std::llabs(d.h) < retract && std::llabs(d.v) < retract) m = at(P.anchor), d = LongPoint{};
      set(P.out_control, m);
      if (B) set(B->in_control_next, LongPoint{P.anchor[0] - d.h, P.anchor[1] - d.v});
      return;
    }
    // The handle's own point: P for its leaving handle, N for the one arriving at N.
    ShapeControlPoint* owner = hit.hit_part == kHitOutControl ? &P : N;
    if (owner && !(owner->point_flags & POINT_CORNER)) {
      if (hit.hit_part == kHitOutControl && B) set(B->in_control_next, mirrored(owner->anchor, m));
      if (hit.hit_part == kHitInControlNext && N && (N->point_flags & kSegmentKindMask))
        set(N->out_control, mirrored(owner->anchor, m));
    }
    set(hit.hit_part == kHitOutControl ? P.out_control : P.in_control_next, m);
  };
  if (hit.hit_part == kHitAnchor) {
    P.point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
    if (B) B->point_flags |= POINT_SEGMENT_SELECTED;
    // The last point of an open contour keeps its leaving handle where it lies from the arriving one.
    if (B && !(P.point_flags & kSegmentKindMask) && open) {
      keep_offset = true;
      offset = LongPoint{P.anchor[0] - B->in_control_next[0], P.anchor[1] - B->in_control_next[1]};
    }
  } else {
    ShapeControlPoint* owner = hit.hit_part == kHitOutControl ? &P : N;
    ShapeControlPoint* partner = hit.hit_part == kHitOutControl ? B : &P;
    if (owner) owner->point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
    if (partner) partner->point_flags |= POINT_SEGMENT_SELECTED;
    if (owner) owner->point_flags ^= POINT_CORNER;
  }
  bool stepped = false;
  if (event) {
    // The pieces the drag moves, drawn in XOR over the unchanged layer: the segments from B, P
    // and (for N's arriving handle) N, and the markers of P and the neighbour the handle joins.
    ShapeControlPoint* after_n = N ? (N - p + 1 < n ? N + 1 : (open ? nullptr : &p[0])) : nullptr;
    ShapeControlPoint* neighbour = hit.hit_part == kHitInControlNext ? N : B;
    auto feedback = [&] {
      draw_segment_feedback_at(area, B, &P, true);
      draw_segment_feedback_at(area, &P, N, true);
      if (hit.hit_part == kHitInControlNext) draw_segment_feedback_at(area, N, after_n, true);
      draw_point_feedback(area, P, B, true);
      if (neighbour) draw_point_feedback(area, *neighbour, neighbour == N ? &P : (B > p ? B - 1 : nullptr), true);
    };
    feedback();
    ShortPoint last = press_window_point(*event);
    follow_view_drag(*event, [&](ShortPoint window, bool) {
      if (window.h == last.h && window.v == last.v) return;
      last = window;
      end = pointer_document_point(*event, window);
      feedback();
      step(end);
      stepped = true;
      feedback();
    });
    feedback();
    // A click is a drag let go where it was pressed: on an anchor it retracts the handles, on a
    // handle it sets them as the switched point needs, just as its "corner_click" plays back.
    if (!stepped) {
      end = start;
      step(end);
    }
  } else {
    step(end);
  }
  if (keep_offset) set(P.out_control, LongPoint{P.anchor[0] + offset.h, P.anchor[1] + offset.v});
  if (hit.hit_part == kHitInControlNext && open && N && !(N->point_flags & kSegmentKindMask))
    set(N->out_control, mirrored(N->anchor, at(P.in_control_next)));
  update_object_bounds(&s);
  update_canvas_rect(c, &s, nullptr, true, true);
  std::memcpy(&p[n], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(s, static_cast<uint8_t>(bracket));
  update_object_bounds(&s);
  if (!outline_changed(before, p)) {
    // A click on a point that is already as the click would leave it (a sharp point's anchor)
    // leaves only the new point selection: no undo step and nothing recorded.
    if (undo_record_taken_after(c, undo_order)) drop_newest_undo_record(c);
    else end_undo_checkpoint();
    update_menu_state();
    return;
  }
  set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  record_corner_click(start, end);
  update_menu_state();
}

void record_corner_click(const LongPoint& start, const LongPoint& end) {
  const int32_t values[4] = {start.h, start.v, end.h, end.v};
  record_fixed_fields(kCornerClickOpcode, values, 4);
}

bool corner_click_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  static const char* const kFields[4] = {"start_x", "start_y", "end_x", "end_y"};
  const FixedFieldCommand command{"corner_click", kCornerClickOpcode, kFields, 4, kCornerLabels, 1, 0, true,
                                  [](const int32_t* v) {
                                    drag_curve_point_at(LongPoint{v[0], v[1]}, LongPoint{v[2], v[3]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, corner_click_script_handler);
}
