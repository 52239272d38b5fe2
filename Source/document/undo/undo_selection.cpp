#include "document/undo/undo_selection.h"

#include <utility>

#include "document/tree/canvas.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/list_trade.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/select_none.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "tbx_rect.h"

namespace {

void draw_mode(int16_t mode) {
  apply_selection_draw_mode(mode);
}

}  // namespace

void exchange_selection_undo_state(UndoRecord* r, bool trace_mask, bool refresh_flags) {
  picture* p = r->target;
  canvas* c = r->owner;
  if (!p || !c) return;
  CanvasSelectionState& s = c->selection_state;
  const bool old_marquee = r->short_values[1] != 0;
  const bool old_draw_mode = r->short_values[2] != 0;
  if (refresh_flags) {
    r->short_values[1] = s.marquee_shown;
    r->short_values[2] = s.draw_mode;
  }
  if (r->saved_selection.next == nullptr) list_head_init(r->saved_selection);
  const bool record_was_empty = list_head_empty(r->saved_selection);
  list_trade(r->saved_selection, p->frisket_list);
  if (record_was_empty) {
    list_head_init(p->frisket_list);
    s.draw_mode = 0;
    s.marquee_shown = 0;
    draw_mode(0);
    return;
  }
  if (trace_mask || (r->layer_record && !r->stroke)) {
    trace_selection_outline(c, p);
  } else {
    rasterize_selection(p);
  }
  s.pixel_mask = 0;
  sync_draw_mode_with_selection(1);
  // The side given back had no draw mode: the one of the side being left must not stay, or it
  // is saved for that side when the step is applied again and switches the selection on. Nor
  // does a draw mode saved while the selection was switched off switch it on.
  if (!old_draw_mode || !c->selection_active || !put_selection_in_force_for_view(nullptr)) {
    s.draw_mode = 0;
    draw_mode(0);
  }
  s.marquee_shown = old_marquee ? 1 : 0;
}

void show_selection_without_paths(canvas* c, int16_t marquee, int16_t draw_mode) {
  if (!c || !list_head_empty(c->frisket_list) || !canvas_has_selection(c, nullptr)) return;
  // A plain rectangle (Select All's) comes back without friskets to draw it from, over a mask that
  // still holds the selection the step gave back before: painting would keep to that one and the
  // ants would go round it. The rectangle is drawn into the mask again.
  if (c->has_sel_rect && !tbx_rect_is_empty(&c->selection_state.marquee))
    make_rectangle_selection(c, c->selection_state.marquee, kCombineNew);
  apply_draw_mode(c, draw_mode);
  show_marquee(c, marquee != 0);
}

void exchange_selection_switch(UndoRecord* r) {
  if (!r || !r->owner || !r->selection_switch) return;
  if (r->selection_switch == 1) {
    restore_held_selection(r->owner, HeldSelection{true, r->switched_draw_mode, r->switched_marquee_shown != 0});
    r->selection_switch = 2;
    return;
  }
  const HeldSelection held = hold_selection_off(r->owner);
  r->switched_draw_mode = held.draw_mode;
  r->switched_marquee_shown = held.marquee_shown ? 1 : 0;
  r->selection_switch = 1;
}
