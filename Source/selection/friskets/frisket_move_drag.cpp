/*
 * Drags the marked friskets with the pointer, showing a grey outline, and either leaves them at
 * the new place with an undo step or, over the Selection List, puts them back and stores them in
 * the library. The friskets really move at each step, and the summed movement lets the end of the
 * drag take them back exactly. Feedback is drawn by inversion, so drop_state must tell what is on
 * the screen: 0 nothing, 1 the outline, 2 the list's frame. The regions, the view and the last
 * point live in the shared edit state, where the walk operations find them.
 */
#include "selection/friskets/frisket_move_drag.h"

#include <algorithm>

#include "app/graphics/cursor_registry.h"
#include "commands/edit_menu.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_areas.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_feedback.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/selection_mask.h"
#include "selection/selection_readouts.h"
#include "tbx_rect.h"
#include "tools/tool.h"
#include "selection/library/selection_list.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "view/guide_snapping.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int16_t kMoveCursor = 216;
constexpr int16_t kCopyMoveCursor = 405;

// Adds a half and drops the fraction, so halves go up: 2.5 becomes 3.0 and -2.5 becomes -2.0. The
// sum is unsigned because signed overflow is undefined.
int32_t whole_pixel(int32_t v) { return static_cast<int32_t>((static_cast<uint32_t>(v) + 0x8000u) & 0xFFFF0000u); }

FixedPoint on_grid(FixedPoint p, bool round) { return round ? FixedPoint{whole_pixel(p.x), whole_pixel(p.y)} : p; }

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); }

// Every marked frisket moved by delta; the groups' bounds follow their members.
void move_marked(canvas* c, FixedPoint delta) {
  // The operation takes only a frisket, so the delta reaches it through the edit state and has to
  // be set before the walk.
  frisket_edit_state().offset_delta = delta;
  for_each_marked_frisket(offset_frisket_op, false);
  compute_frisket_list_bounds(c->frisket_list, true);
}

void closed_marked_group_bounds(ListHead& list) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    closed_group_bounds_op(f);
    // Descends into open groups only; a closed group is handled as one piece.
    if (f->is_group && f->is_open) closed_marked_group_bounds(f->children);
  }
}

// Carries the result out of the walk, whose operation can return only a replacement frisket.
// marked_friskets_active clears it before each walk.
bool any_marked_active = false;
Frisket* note_active(Frisket* f) {
  if (f && frisket_is_active(*f)) any_marked_active = true;
  return nullptr;
}

Frisket* invalidate_op(Frisket* f) {
  invalidate_frisket_area(f);
  return nullptr;
}

}  // namespace

// Needs drag_view, both regions and first_outline = 1 set before the walk. Collects two things:
// the window area to repaint later and the outline shown during the drag.
Frisket* add_frisket_to_drag_outline(Frisket* f) {
  FrisketEditState& s = frisket_edit_state();
  BrslEditArea* view = s.drag_view;
  if (!f || !view) return nullptr;
  if (!(f->flags & kFrisketCurved)) compute_frisket_bounds(f);
  ShortRect grown{};
  if (!frisket_window_rect(view, f, &grown)) return nullptr;
  // Top and left round down and bottom and right round up, so the outline covers partial pixels:
  // 2.25 to 5.25 becomes 2 to 6, while an edge at exactly 5.0 stays 5.
  const ShortRect doc{clamp16(f->bounds.top >> 16), clamp16(f->bounds.left >> 16),
                      clamp16((int64_t{f->bounds.bottom} + 0xFFFF) >> 16), clamp16((int64_t{f->bounds.right} + 0xFFFF) >> 16)};
  ShortRect outline{};
  view->DocRectToWindowBounds(doc, outline);
  // The first frisket with a window rectangle starts the area and the region; later ones are
  // united with them.
  if (s.first_outline) {
    s.move_damage_rect = grown;
    tbx_rect_region(s.outline_region, &outline);
    s.first_outline = 0;
  } else {
    tbx_union_rect(&s.move_damage_rect, &grown, &s.move_damage_rect);
    tbx_rect_region(s.work_region, &outline);
    tbx_union_region(s.outline_region, s.work_region, s.outline_region);
  }
  return nullptr;
}

void frame_selection_list_target() {
  TbxWindowRecord* window = nullptr;
  ShortRect list{};
  if (selection_list_target_area(&window, &list)) invert_target_frame(window, list);
}

// Inverts, so a second call with the region unmoved erases the first.
void frame_drag_outline() {
  const FrisketEditState& s = frisket_edit_state();
  invert_grey_region(s.drag_view, s.outline_region);
}

bool marked_friskets_active() {
  any_marked_active = false;
  for_each_marked_frisket(note_active, false);
  return any_marked_active;
}

void invalidate_selected_friskets() { for_each_marked_frisket(invalidate_op, false); }

void move_friskets_drag(DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  if (!c || !view) return;
  FrisketEditState& s = frisket_edit_state();
  // With a selection rectangle, the start and each later point are rounded, which makes every
  // delta whole pixels.
  const bool round = c->has_sel_rect != 0;
  s.start_point = on_grid(FixedPoint{point.doc_h * 0x10000, point.doc_v * 0x10000}, round);
  s.last_window_point = press_window_point(point);
  set_frisket_outlines_shown(view, false);
  s.drag_view = view;
  s.outline_region = tbx_new_region();
  s.work_region = tbx_new_region();
  s.first_outline = 1;
  for_each_marked_frisket(add_frisket_to_drag_outline, false);
  // Scratch space for the union, not needed once the walk is over.
  tbx_free_region(s.work_region);
  s.work_region = nullptr;
  // The guides catch the dragged box by its edges or by the pointer: the box in document pixels
  // and where the pointer holds it, both as at the press.
  ShortRect press_box{}, drag_box{};
  tbx_region_bounds(s.outline_region, &press_box);
  view->WindowRectToDocBounds(press_box, drag_box);
  // Pointer minus box edge: a press at 47 on a box starting at 40 holds it 7 pixels in.
  const int16_t grab_h = static_cast<int16_t>(point.doc_h - drag_box.left);
  const int16_t grab_v = static_cast<int16_t>(point.doc_v - drag_box.top);
  set_cursor_by_id((point.modifiers & Vantyr::Brisal::Tools::kAlt) ? kCopyMoveCursor : kMoveCursor, 0);
  s.drop_state = 0;
  // Released over the Selection List, the marked friskets are stored in the library instead.
  TbxWindowRecord* target_window = nullptr;
  ShortRect target{};
  const bool has_target = selection_list_target_area(&target_window, &target);
  // The point goes from this view's window to the screen and on to the list window's content,
  // since the two windows have different origins.
  auto over_target = [&](ShortPoint at) {
    if (!has_target || !target_window->visible) return false;
    ShortRect ours{}, theirs{};
    tbx_window_screen_rect(view->GetToolboxWindow(), kTbxContentRect, &ours);
    tbx_window_screen_rect(target_window, kTbxContentRect, &theirs);
    const ShortPoint screen{static_cast<int16_t>(at.v + ours.top), static_cast<int16_t>(at.h + ours.left)};
    if (!tbx_point_in_rect(screen, &theirs)) return false;
    const ShortPoint local{static_cast<int16_t>(screen.v - theirs.top), static_cast<int16_t>(screen.h - theirs.left)};
    return tbx_point_in_rect(local, &target);
  };
  FixedPoint total{};
  bool moved = false;
  follow_view_drag(point, [&](ShortPoint at, bool) {
    s.last_window_point = at;
    if (over_target(at)) {
      // The outline is taken away and the frame is drawn once on entry. The friskets stay at their
      // last step, and total with them.
      if (s.drop_state == 1) frame_drag_outline();
      if (s.drop_state != 2) frame_selection_list_target();
      s.drop_state = 2;
      return;
    }
    // Back from the list: the frame goes and the outline returns at its last place, so that state
    // 1 is true again for the erasing below.
    if (s.drop_state == 2) {
      frame_selection_list_target();
      s.drop_state = 0;
      frame_drag_outline();
      s.drop_state = 1;
    }
    if (guides_snap(c))
      snap_rect_to_guides(view, &at, ShortPoint{drag_box.top, drag_box.left}, ShortPoint{drag_box.bottom, drag_box.right},
                          grab_h, grab_v);
    const FixedPoint p = on_grid(view->WindowPointToDocFixed(at), round);
    // No movement after rounding or snapping, so nothing is redrawn.
    if (p == s.start_point) return;
    const FixedPoint delta{p.x - s.start_point.x, p.y - s.start_point.y};
    total.x += delta.x;
    total.y += delta.y;
    // Converts both points rather than the delta: window steps 10 to 13 to 15 add up to 5, and
    // rounding does not build up.
    const ShortPoint from = view->DocFixedToWindowPoint(s.start_point), to = view->DocFixedToWindowPoint(p);
    s.start_point = p;
    // Has to be erased before the region shifts, or the old outline would stay on the screen.
    if (s.drop_state == 1) frame_drag_outline();
    move_marked(c, delta);
    tbx_offset_region(s.outline_region, static_cast<int16_t>(to.h - from.h), static_cast<int16_t>(to.v - from.v));
    frame_drag_outline();
    s.drop_state = 1;
    ShortRect box{}, doc{};
    tbx_region_bounds(s.outline_region, &box);
    view->WindowRectToDocBounds(box, doc);
    show_selection_geometry_in_info(ShortPoint{doc.top, doc.left}, ShortPoint{doc.bottom, doc.right}, true);
    moved = true;
  });
  // Kept because drop_state is cleared before the drop is dealt with.
  const bool dropped = s.drop_state == 2;
  if (s.drop_state == 1) frame_drag_outline();
  if (dropped) frame_selection_list_target();
  s.drop_state = 0;
  tbx_free_region(s.outline_region);
  s.outline_region = nullptr;
  // Taken back to the press position before storing; clearing moved also skips the undo step
  // below.
  if (dropped && moved) {
    move_marked(c, FixedPoint{-total.x, -total.y});
    moved = false;
  }
  closed_marked_group_bounds(c->frisket_list);
  if (dropped) {
    s.drag_view = nullptr;
    store_marked_friskets_in_library(c);
    // The press hid the outlines and their handles for the drag; the friskets stayed where they
    // were, so their area is painted again, with them.
    view->InvalidateArea(s.move_damage_rect);
    invalidate_selected_friskets();
  }
  if (moved) {
    // Undo saves the friskets where they were before the drag.
    move_marked(c, FixedPoint{-total.x, -total.y});
    begin_selection_undo(c, kFrisketSelectionUndoKind);
    move_marked(c, total);
    // The rectangle from the press covers the old place, and the walk after it covers the new one.
    view->InvalidateArea(s.move_damage_rect);
    invalidate_selected_friskets();
    record_frisket_selection(true);
    if (marked_friskets_active()) erase_selection_mask(c);
  }
  s.drag_view = nullptr;
  sync_draw_mode_with_selection(1);
  report_selection_bounds(false);
  update_menu_state();
  update_edit_menu();
}
