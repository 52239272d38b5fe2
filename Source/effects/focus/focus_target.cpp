/*
 * Picks the picture and rectangle a focus filter works on and wraps the run in one undo step.
 * choose_focus_target fills the FocusTarget, spread_focus_area may then enlarge its rectangles,
 * and run_focus_pass takes the checkpoint, filters and finishes. Spreading has to come before the
 * checkpoint, because the checkpoint is given those rectangles. A run that fails is taken back and
 * not recorded.
 */
#include "effects/focus/focus_target.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/blur_sharpen.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "selection/operation_rect.h"
#include "selection/selection_state.h"

namespace {

// A layer that must become plain pixels first: another kind than an image layer, or an image
// layer still showing a placed reference in its transformation frame.
bool needs_commit(const cruiser* l) {
  if (l->kind != kind_image_layer) return true;
  const auto* image = dynamic_cast<const layer*>(l);
  return image && image->framed && image->transform_state > 0;
}

// Each side is clipped on its own: top 2 grown by 5 against a limit of 0 gives 0, not -3. The sums
// are compared in 32 bits, so they cannot wrap before the clipping.
ShortRect grown_clipped(const ShortRect& r, int16_t g, const ShortRect& limit) {
  return ShortRect{static_cast<int16_t>(std::max<int32_t>(r.top - g, limit.top)),
                   static_cast<int16_t>(std::max<int32_t>(r.left - g, limit.left)),
                   static_cast<int16_t>(std::min<int32_t>(r.bottom + g, limit.bottom)),
                   static_cast<int16_t>(std::min<int32_t>(r.right + g, limit.right))};
}

}  // namespace

bool choose_focus_target(bool from_script, FocusTarget* out) {
  canvas* c = current_canvas;
  if (!c || !out) return false;
  *out = FocusTarget{};
  out->owner = c;
  uint8_t plain = 0, on_layer = 0;
  // Must run before the rectangles are read below; it also decides whether the layer or the canvas
  // is the target.
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  // With no current channel both editing flags stay false and the filter works on the colour.
  const ChannelEntry* e = c->current_channel;
  out->mask_editing = e && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel ||
                            e->kind == kChannelEntryLayerMask);
  out->alpha_editing = e && e->kind == kChannelEntryLayer;
  if (on_layer) {
    cruiser* l = c->current_layer;
    if (!l || l->kind == kind_group) return false;
    if (needs_commit(l)) {
      // A script commits the layer directly, while otherwise confirm_commit_layer decides; a
      // refusal leaves no target.
      if (!(from_script ? commit_layer(l) : confirm_commit_layer(l))) return false;
      // The plain layer that took its place needs its own operation rectangles.
      compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
      l = c->current_layer;
      if (!l || l->kind != kind_image_layer) return false;
    }
    out->target = dynamic_cast<picture*>(l);
    if (!out->target) return false;
    out->on_layer = true;
    // In the layer's own coordinates, unlike operation_rect, which is in the canvas's.
    out->area = out->target->op_rect_local;
  } else {
    out->target = c;
    out->area = c->operation_rect;
  }
  out->plain = plain != 0;
  out->has_selection = canvas_has_selection(c, nullptr);
  return true;
}

void spread_focus_area(FocusTarget& t, int16_t margin, bool grow_area) {
  picture* p = t.target;
  canvas* c = t.owner;
  if (!p || !c || margin <= 0) return;
  const ShortRect own{0, 0, p->height, p->width};
  if (grow_area) t.area = grown_clipped(t.area, margin, own);
  p->op_rect_local = grown_clipped(p->op_rect_local, margin, own);
  // The same extent as own, placed in the canvas: origin_v 40 and height 100 give rows 40 to 140.
  const ShortRect placed{p->origin_v, p->origin_h, static_cast<int16_t>(p->origin_v + p->height),
                         static_cast<int16_t>(p->origin_h + p->width)};
  if (t.on_layer) {
    p->operation_rect = grown_clipped(p->operation_rect, margin, placed);
    p->bounds = grown_clipped(p->bounds, margin, placed);
  }
  c->operation_rect = grown_clipped(c->operation_rect, margin, ShortRect{0, 0, c->height, c->width});
  // When the canvas is its own target both rectangles describe the same area and are kept equal.
  if (!t.on_layer) c->op_rect_local = c->operation_rect;
}

void checkpoint_focus_target(FocusTarget& t, int16_t undo_kind) {
  // Renewed before the checkpoint, so finish_focus_run can tell whether tiles were lost during
  // this run.
  t.watch = TileLossWatch(t.owner);
  EditedMask m;
  // If no edited mask can be found, the pixel checkpoints below are used instead.
  if (t.mask_editing && edited_mask(t.owner, &m)) {
    // The mask's own tiles are what the run changes.
    const ShortRect in_canvas = t.on_layer ? t.target->operation_rect : t.area;
    checkpoint_edited_mask(t.owner, m, edited_mask_area(t.owner, m, in_canvas), undo_kind);
  } else if (t.on_layer) {
    checkpoint_current_layer(t.owner, &t.target->op_rect_local, undo_kind);
    if (t.alpha_editing)
      if (UndoRecord* r = newest_undo_record(t.owner)) r->selection = 1;
  } else {
    checkpoint_canvas_rect(t.owner, t.area, t.mask_editing, undo_kind);
  }
}

bool finish_focus_run(const FocusTarget& t, bool fit_bounds, void (*record)()) {
  // Bands of the run beside bands of what was there are not a result.
  if (t.watch.take_back_if_lost()) return false;
  // The bounds are refitted while the undo step is still open, before end_undo_checkpoint closes
  // it.
  if (fit_bounds && t.on_layer)
    if (auto* l = dynamic_cast<layer*>(t.target)) update_layer_bounds(l, false);
  end_undo_checkpoint();
  // Recorded only after the loss check, so a run that was taken back adds no line to a recording
  // session.
  if (record) record();
  update_canvas_area(t.owner, t.owner->operation_rect);
  set_document_changed(t.owner->document_changed, true);
  update_menu_state();
  return true;
}

bool run_focus_pass(FocusTarget& t, int16_t undo_kind, const FocusPass& pass, bool fit_bounds, void (*record)()) {
  // Noted before the checkpoint so that the failure path can recognise this run's own step.
  // Without it, a stop that has already undone the step would be followed by undoing the user's
  // previous command.
  const uint32_t before = newest_undo_order(t.owner);
  checkpoint_focus_target(t, undo_kind);
  if (!blur_sharpen_rect(pass.filter, t.target, t.area, pass.radius, pass.parameter_1, pass.parameter_2, pass.merge,
                         0)) {
    // A stop has already taken its rows back; any other failure changed nothing, and its step
    // must not stay open for the next command to pour into.
    if (undo_record_taken_after(t.owner, before)) undo_last_operation(true);
    return false;
  }
  return finish_focus_run(t, fit_bounds, record);
}
