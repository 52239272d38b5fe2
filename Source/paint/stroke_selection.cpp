#include "paint/stroke_selection.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/stroke_records.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"

namespace {

constexpr int32_t kHalfPixel = 0x8000;

// Moves every node of one list head to another (the nodes point at the new head).
void move_list(ListHead& from, ListHead& to) {
  list_head_init(to);
  if (list_head_empty(from)) {
    list_head_init(from);
    return;
  }
  to.next = from.next;
  to.prev = from.prev;
  to.next->prev = &to;
  to.prev->next = &to;
  list_head_init(from);
}

// The document's own friskets go back whatever happened, and the selection shows as before.
void restore_document_friskets(canvas* c, ListHead& detached) {
  free_frisket_list(c->frisket_list);
  move_list(detached, c->frisket_list);
  if (!c->selection_state.mask_selection)
    erase_selection_mask(c);
  else
    rebuild_marquee_outline(&c->mask_bounds);
}

// Before the stroke: the traced outline in place and the brush able to paint it.
bool prepare_outline(canvas* c) {
  Frisket* group = rebuild_selection_outline(c, c->mask_bounds);
  if (!group) return false;
  if (list_head_empty(group->children)) {
    free_frisket(group);
    return false;
  }
  list_append(c->frisket_list, group->link);
  draw_picture_friskets(c);
  if (!canvas_has_active_frisket(c)) return false;
  if (dab_needs_rebuild()) {
    if (show_alert_style2(kAlertRebuildDab) != 1) return false;
    build_brush_with_name(the_captured_dab.handle, true);
    rebuild_brush_if_dab_changed(true);
    enable_bound_controls(false, kBoundControlsBrush, false);
  }
  uint8_t skip = 0;
  return check_stroke_can_paint(StrokeCheckCaller::stroke_selection, &skip) && !skip;
}

BrushSavePnt path_sample(const FrisketPoint& p, int32_t i) {
  const int32_t oh = paint_target_origin_h() * 65536, ov = paint_target_origin_v() * 65536;
  return BrushSavePnt{p.h - oh - kHalfPixel, p.v - ov - kHalfPixel, i, 0x10000, 0, 0, 0x10000, 0};
}

}  // namespace

void stroke_selection_command() {
  canvas* c = current_canvas;
  if (!c) return;
  // The rectangle and oval tools, Select All and played rectangle selections make a shape's path
  // of the selection, the lasso and the wand a pixel mask alone; the outline is traced from the
  // mask whatever made it, so only a canvas with nothing selected is left alone.
  const bool frisket_selection = !list_head_empty(c->frisket_list) && c->frisket_state;
  if (!frisket_selection && !canvas_has_selection(c, nullptr)) return;
  ListHead detached;
  move_list(c->frisket_list, detached);

  if (prepare_outline(c)) {
    stroking_path = 1;
    begin_stroke_undo(kStrokeSelectionOpcode);
    // Every path's dabs go into this one record.
    stroke_undo_held = stroke_undo_open;
    const float damping = current_brush_variant.damping;
    current_brush_variant.damping = 0.0f;
    stroke_frisket_list(c->frisket_list);
    current_brush_variant.damping = damping;
    perform_pending_update();
    apply_wet_paint_effects();
    stroking_path = 0;
    stroke_undo_held = 0;
    if (stroke_undo_open) {
      end_undo_checkpoint();
      stroke_undo_open = 0;
    }
  }
  restore_document_friskets(c, detached);
}

void stroke_frisket_list(ListHead& head) {
  if (list_head_empty(head)) return;
  for (ListNode* n = head.next; n && n != &head; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->is_group)
      stroke_frisket_list(f->children);
    else if (f->flags & kFrisketActive)
      stroke_frisket_path(f);
  }
}

void stroke_frisket_path(Frisket* f) {
  if (!f) return;
  const int32_t last = std::min<int32_t>(f->last_point, static_cast<int32_t>(f->points.size()) - 1);
  if (last >= 0) {
    StrokeEngine& e = stroke_engine();
    e.set_pen_type();
    if (!set_paint_target()) return;
    reset_stroke_update_state();
    const bool newly_selected = select_frisket(f);
    bool painted = true;
    for (int32_t i = 0; i <= last; ++i) {
      BrushSavePnt p = path_sample(f->points[static_cast<size_t>(i)], i);
      if (i == 0) {
        begin_recorded_stroke();
        append_recorded_point(&p);
        stroke_state.live_redraw = 1;
        if (brush_samples_clone_source() && !clone_source) {
          painted = false;
          break;
        }
        engine_first_point(&p);
      } else {
        append_recorded_point(&p);
        if (stroke_state.stroke_aborted || check_abort_keys()) continue;
        engine_next_point(&p, false);
      }
    }
    deselect_frisket(f, newly_selected);
    if (!painted) return;
    e.draw_end();
    end_recorded_stroke();
    perform_pending_update();
    apply_wet_paint_effects();
    stroke_state.stroke_first = 1;
  }
  if (list_head_empty(f->children)) return;
  for (ListNode* n = f->children.next; n && n != &f->children; n = n->next) stroke_frisket_path(Frisket::from_link(n));
}

void restore_saved_brush() { the_brush_substitution().swap_out(); }
