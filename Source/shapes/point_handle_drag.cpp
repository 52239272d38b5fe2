/*
 * Drags a single anchor or direction handle from press to release, editing the shape's points in
 * place. The press is hit-tested first, and the result left in curve_hit() picks the point and its
 * neighbours. Both kinds of drag share one tracking loop, which filters out small movements and
 * redraws the outline around each change. The change bracket on the shape stays open throughout,
 * so every way out has to close it. The session record is written once, after tracking, with the
 * summed movement.
 */
#include "shapes/point_handle_drag.h"

#include <cstdlib>
#include <cstring>

#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "palettes/info_palette.h"
#include "shapes/edit_feedback.h"
#include "shapes/full_selection_path.h"
#include "shapes/handle_changes.h"
#include "shapes/point_hits.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_point_moves.h"
#include "shapes/shape_records.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kDragCursor = 143;

LongPoint& last_info_point() {
  static LongPoint p{};
  return p;
}

}  // namespace

// Either enough time or enough distance on one axis will do. From a press at h = 100, a pointer at
// 107 counts at once, but one at 106 only after 30 ticks. Nothing is remembered between calls, so
// a quick return to within 6 pixels is ignored again until the ticks have run out.
bool past_drag_slop(uint32_t press_ticks, ShortPoint press, ShortPoint window) {
  if (tbx_ticks_since_start() - press_ticks >= kDragSlopTicks) return true;
  return std::abs(window.h - press.h) >= kDragSlopPixels || std::abs(window.v - press.v) >= kDragSlopPixels;
}

void show_info_palette_point(const LongPoint& point) {
  LongPoint& last = last_info_point();
  if (last.h == point.h && last.v == point.v) return;
  TbxCGrafPort* saved = tbx_current_port();
  last = point;
  // Adding half a unit before the shift rounds to the nearest whole pixel: 2.5 gives 3, and -2.5
  // gives -2. The comparison above uses the unrounded values.
  publish_info_position((point.h + 0x8000) >> 16, (point.v + 0x8000) >> 16);
  tbx_set_current_port(saved);
}

// Both refusals after the hit test come before the undo step begins, so they leave no empty step
// behind and the selection as it was.
int16_t drag_point_or_handle(DocMousePoint& event) {
  BrslEditArea* area = event.view;
  canvas* c = event.doc;
  if (!area || !c) return 0;
  const LongPoint press{event.doc_h * 65536, event.doc_v * 65536};
  if (!find_point_hit_in_canvas(c, press, false)) return 0;
  // The hit is copied because curve_hit() is shared state that the next hit test overwrites.
  const CurveHit hit = curve_hit();
  shape& s = *hit.hit_shape;
  const int16_t bracket = shape_begin_change(s);
  ShapeControlPoint* p = shape_points(s);
  const int16_t n = s.point_count;
  const bool open = (s.flags & SHAPE_OPEN) != 0;
  ShapeControlPoint& P = p[hit.hit_index];
  // N and B are the next and previous points, wrapping round in a closed contour and null past the
  // ends of an open one. In a contour of 4 with hit_index 3, N is point 0 if closed and null if
  // open.
  ShapeControlPoint* N = hit.hit_index + 1 < n ? &p[hit.hit_index + 1] : (open ? nullptr : &p[0]);
  ShapeControlPoint* B = hit.hit_index > 0 ? &p[hit.hit_index - 1] : (open ? nullptr : &p[n - 1]);
  const bool shift = (event.modifiers & kTbxShiftKey) != 0;
  const bool control = (event.modifiers & kTbxControlKey) != 0;
  if (hit.hit_part == kHitAnchor && ((P.point_flags & POINT_SELECTED) || shift)) {
    shape_end_change(s, static_cast<uint8_t>(bracket));
    return 0;
  }
  if (hit.hit_part == kHitInControlNext && !N) {
    shape_end_change(s, static_cast<uint8_t>(bracket));
    return 0;
  }
  // With two points or fewer there is no separate segment beyond N to draw, so after_n stays null.
  ShapeControlPoint* after_n = N && n > 2 ? (N - p + 1 < n ? N + 1 : (open ? nullptr : &p[0])) : nullptr;
  begin_layer_list_undo(kControlPointWingChangeOpcode, c);
  // The undo copy is taken before the selection is cleared, since clearing already writes to the
  // point flags.
  snapshot_shape_points(&s);
  clear_point_selections(c);
  const ShortPoint press_window = press_window_point(event);
  const uint32_t press_ticks = event.ticks ? event.ticks : tbx_ticks_since_start();
  LongPoint total{};
  LongPoint last = press;
  // Follows the pointer; the positions the slop lets through go to step.
  auto track = [&](auto&& feedback, auto&& step) {
    // Feedback runs once before the step and once after it. Together with the calls just before
    // and after tracking, each position's outline is drawn exactly twice, so the points must not
    // change between the two.
    follow_view_drag(event, [&](ShortPoint window, bool) {
      if (!past_drag_slop(press_ticks, press_window, window)) return;
      const LongPoint m = pointer_document_point(event, window);
      show_info_palette_point(m);
      if (m.h == last.h && m.v == last.v) return;
      last = m;
      feedback();
      step(m);
      feedback();
    });
  };
  if (hit.hit_part == kHitAnchor) {
    update_canvas_rect(c, &s, nullptr, true, true);
    set_cursor_by_id(kDragCursor, 0);
    // Applies to the last point of an open contour, which has no leaving segment. Its unused
    // leaving handle is to end up as the mirror of the arriving one: with the anchor at 100 and
    // the arriving handle at 90, the offset is 10.
    const bool keep_offset = B && !(P.point_flags & kSegmentKindMask) && open;
    const LongPoint offset = keep_offset ? LongPoint{P.anchor[0] - B->in_control_next[0], P.anchor[1] - B->in_control_next[1]}
                                         : LongPoint{};
    // The selection is set after the general clearing and recorded before the move, because the
    // move's record carries just a distance and no point index.
    P.point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
    if (B) B->point_flags |= POINT_SEGMENT_SELECTED;
    record_full_selection_path();
    auto feedback = [&] {
      draw_point_feedback(area, P, B, true);
      if (B) draw_segment_feedback_at(area, B, &P, true);
      if (P.point_flags & kSegmentKindMask) draw_segment_feedback_at(area, &P, N, true);
    };
    feedback();
    track(feedback, [&](const LongPoint& m) {
      // The distance is measured from the anchor's present place, not from the press, so the first
      // step brings the anchor right under the pointer. An anchor at 10 moved to 13 and then 12
      // adds 3 and -1, for a total of 2.
      const LongPoint d{m.h - P.anchor[0], m.v - P.anchor[1]};
      P.anchor[0] = m.h, P.anchor[1] = m.v;
      P.out_control[0] += d.h, P.out_control[1] += d.v;
      if (B) B->in_control_next[0] += d.h, B->in_control_next[1] += d.v;
      total.h += d.h, total.v += d.v;
    });
    record_control_point_move(total);
    feedback();
    // Done after the last feedback, so that the final drawing matches the one before it.
    if (keep_offset) P.out_control[0] = P.anchor[0] + offset.h, P.out_control[1] = P.anchor[1] + offset.v;
  } else {
    // The dragged handle, its owner and the handle opposite it through the owner's anchor.
    const bool leaving = hit.hit_part == kHitOutControl;
    int32_t* handle = leaving ? P.out_control : P.in_control_next;
    ShapeControlPoint* owner = leaving ? &P : N;
    ShapeControlPoint* before_owner = leaving ? B : &P;
    // The handle arriving at a point is stored in the previous point's record. A leaving handle's
    // opposite is therefore in B, and an arriving handle's opposite is N's own leaving handle,
    // which counts only if a segment leaves N.
    int32_t* opposite = leaving ? (B ? B->in_control_next : nullptr)
                                : ((N->point_flags & kSegmentKindMask) ? N->out_control : nullptr);
    owner->point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
    if (before_owner) before_owner->point_flags |= POINT_SEGMENT_SELECTED;
    // The corner bit is turned over before tracking because each step tests it to decide whether
    // the opposite handle follows. The record passes control along as well.
    if (control) owner->point_flags ^= POINT_CORNER;
    update_canvas_rect(c, &s, nullptr, true, true);
    set_cursor_by_id(kDragCursor, 0);
    const bool keep_length = !shift;
    const bool rebuild_next = !leaving && open && !(N->point_flags & kSegmentKindMask);
    auto feedback = [&] {
      if (B) draw_segment_feedback_at(area, B, &P, true);
      draw_segment_feedback_at(area, &P, N, true);
      if (after_n) draw_segment_feedback_at(area, N, after_n, true);
      draw_point_feedback(area, *owner, owner == N ? &P : B, true);
    };
    feedback();
    track(feedback, [&](const LongPoint& m) {
      if (opposite && !(owner->point_flags & POINT_CORNER)) follow_with_opposite_handle(owner->anchor, opposite, m, keep_length);
      // The difference has to be added before the handle is overwritten with the new position.
      total.h += m.h - handle[0], total.v += m.v - handle[1];
      handle[0] = m.h, handle[1] = m.v;
    });
    record_control_point_wing_change(&s, hit.hit_index, hit.hit_part, control, keep_length, total);
    feedback();
    if (rebuild_next) {
      // N ends the open contour, so its unused leaving handle is set to the mirror of the arriving
      // one: anchor 50 and handle 40 give 60.
      N->out_control[0] = 2 * N->anchor[0] - P.in_control_next[0];
      N->out_control[1] = 2 * N->anchor[1] - P.in_control_next[1];
    }
  }
  update_object_bounds(&s);
  update_canvas_rect(c, &s, nullptr, true, true);
  // The spare record after the last point repeats point 0, which may be the one just dragged or
  // the one whose handle changed. The copy is made while the bracket is still open and p is in
  // use.
  std::memcpy(&p[n], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(s, static_cast<uint8_t>(bracket));
  update_object_bounds(&s);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  update_menu_state();
  return 1;
}
