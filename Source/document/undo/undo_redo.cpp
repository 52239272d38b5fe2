#include "document/undo/undo_redo.h"
#include "direzazida.h"

#include "app/dialogs/alerts.h"
#include "commands/control_binding.h"
#include "commands/edit_menu.h"
#include "commands/menu_table.h"
#include "document/compositing/redraw.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "effects/underpainting.h"
#include "effects/liquid_ink_layer.h"
#include "paint/digital_wet_paint.h"
#include "paint/water_color_icon_animation.h"
#include "paint/water_color_layer.h"
#include "palettes/ThumbnailCache.h"
#include "scripts/keyword_commands.h"
#include "scripts/session_script.h"
#include "selection/layer_marks.h"
#include "selection/private_clipboard.h"
#include "selection/selection_outline.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/edit_area_update.h"

namespace {

int steps_being_applied = 0;

// Marks the time a step is undone or redone: what the step's notes set off (a dynamic layer
// rendering the record it got back) must not begin steps of its own meanwhile.
class ApplyingSteps {
 public:
  ApplyingSteps() { ++steps_being_applied; }
  ~ApplyingSteps() { --steps_being_applied; }
  ApplyingSteps(const ApplyingSteps&) = delete;
  ApplyingSteps& operator=(const ApplyingSteps&) = delete;
};

UndoRecord* first_of(ListHead& list) {
  return list_head_empty(list) ? nullptr : undo_record_from_link(list.next);
}

void take_out(UndoRecord* r) {
  list_unlink(r->link);
  r->link.next = r->link.prev = nullptr;
}

void set_whole_canvas(canvas* c) { undo_redraw_rect = ShortRect{0, 0, c->height, c->width}; }

// Under a selection shown a step goes through the view's paint, which keeps to the area the step
// invalidated and draws the overlays there as a whole repaint does (the ants come back with their
// next step). A window that draws live has that paint now, as a step is drawn at once elsewhere,
// instead of when queued input lets the update come. A window drawn into a back buffer lays that
// buffer over its edit area whenever it presents it, which would hide pixels drawn before: its
// paint stays queued, to come after.
void paint_step_now(canvas* c) {
  BrslEditArea* area = edit_area_of(c);
  if (!area || !tbx::draws_live(area->GetToolboxWindow())) return;
  if (HWND view = area->GetView().native) UpdateWindow(view);
}

// The layer adjuster's marks are inverted over the view, so only inverting them again takes them
// away: a step may change which layers are selected and where they lie, and a redraw of its area
// alone would leave marks of the selection before outside it (a handle reaches past the canvas)
// and lose those of the selection after within it. The marks are taken off before the steps and
// drawn for the selection as it is afterwards, which costs no more than the marks. A view's paint
// meanwhile (under a selection shown) draws none, or they would be inverted twice.
class AdjusterMarksOff {
 public:
  explicit AdjusterMarksOff(canvas* c) : area_(edit_area_of(c)) {
    if (area_ && !layer_adjuster_marks_shown(area_)) area_ = nullptr;
    if (!area_) return;
    draw_layer_adjuster_marks(area_, c);
    layer_marks_suppressed() = 1;
  }
  ~AdjusterMarksOff() {
    if (!area_) return;
    layer_marks_suppressed() = 0;
    if (layer_adjuster_marks_shown(area_)) draw_layer_adjuster_marks(area_, area_->GetCanvas());
  }
  AdjusterMarksOff(const AdjusterMarksOff&) = delete;
  AdjusterMarksOff& operator=(const AdjusterMarksOff&) = delete;

 private:
  BrslEditArea* area_;
};

// Where one record's redraw goes: the current dynamic layer when it renders from the target, the
// canvas itself, or the target's area of the canvas.
void redraw_after(UndoRecord* r, bool route_rule) {
  canvas* c = r->owner;
  picture* t = r->target;
  cruiser* l = c ? c->current_layer : nullptr;
  if (!c) return;
  if (route_rule && t != c && t != l && l && l->kind == kind_dynamic_layer &&
      static_cast<cruiser_plugin*>(l)->source_layer == t)
    undo_render_dynamic_layer = 1;
  if (undo_render_dynamic_layer && l) {
    tbx_offset_rect(&undo_redraw_rect, static_cast<int16_t>(-l->origin_h),
                    static_cast<int16_t>(-l->origin_v));
    render_dynamic_layer_rect(l, undo_redraw_rect);
  } else if (live_dynamic_layer_count() == 0 && !r->selection && !c->selection_active &&
             !(t && t != c && t->layer_mask)) {
    // Drawn at once, as painting is: an invalidation waits for an update that input in the
    // queue can keep putting off, and in a window drawn into a back buffer that update
    // composites the whole view, which on a large picture seen whole costs far more than the
    // tiles the step gave back. Dynamic layers must answer for the area first, a layer mask's
    // margin reaches past it, a step of the selection has the marquee drawn again over the view,
    // and under a selection shown the ants and overlays over the area come with the view's
    // paint: those invalidate. What that paint draws over the pixels (the selected shapes'
    // points and handles among it) is drawn here after them, or the area would be left without.
    if (!tbx_rect_is_empty(&undo_redraw_rect)) {
      redraw_canvas_rect(c, &undo_redraw_rect, nullptr);
      if (BrslEditArea* area = edit_area_of(c)) draw_view_overlays(area);
    }
  } else {
    if (t == c) update_canvas_area(c, undo_redraw_rect);
    else update_canvas_rect(c, t, &undo_redraw_rect, true, true);
    if (c->selection_active && !r->selection) paint_step_now(c);
  }
  // Every target other than the canvas is a layer.
  if (t && t != c) update_layer_bounds(static_cast<layer*>(t), false);
}

// The tiles a pixel step gave back, in its target's own coordinates: undo_redraw_rect holds them
// in the canvas's, moved by the origin the target had while they were exchanged (a layer step
// exchanges its origin afterwards). False for other steps, for one that traded whole planes of
// another size, which leave the rectangle the whole canvas, and for one that moved its layer,
// whose rectangle spans the old place and the new.
bool restored_target_area(const UndoRecord* r, ShortRect& area) {
  const picture* t = r->target;
  if (r->kind != undo_pixels || !t) return false;
  area = undo_redraw_rect;
  if (t == r->owner) return true;
  const bool layer_step = r->layer_record && !r->stroke;
  if (layer_step && (r->saved_width != t->width || r->saved_height != t->height)) return false;
  if (layer_step && (r->saved_origin_h != t->origin_h || r->saved_origin_v != t->origin_v)) return false;
  const int32_t h = layer_step ? r->saved_origin_h : t->origin_h, v = layer_step ? r->saved_origin_v : t->origin_v;
  if (!tbx_rect_is_empty(&area)) tbx_offset_rect(&area, static_cast<int16_t>(-h), static_cast<int16_t>(-v));
  return true;
}

// A step gives a watercolour layer's planes back but not its wet state, which the drying step and
// Dry read: undoing Dry would leave the wash it brings back wet but never spreading or drying.
// A pixel step changed the water only in the tiles it gave back, so only they and the wet area
// around them are read again; on a large picture a read of the whole plane would take long.
// A liquid-ink stroke saves only the ink planes, which its pixels are rendered from: the pixels
// are rendered again from the ink given back, a pixel before the area included, as its right and
// lower corners lie in it.
// Digital wet paint that a step gives back may lie outside the wet area the operation left (a
// flip moved it away), and a stroke undone takes its paint away: the wet area is read again over
// the tiles given back and around them, or found again whole, so that a stroke undone on dry
// paper leaves nothing wet for Dry and Diffuse to act on.
void after_planes_restored(UndoRecord* r) {
  if (water_color_layer* watercolour = as_water_color_layer(r->target)) {
    ShortRect restored;
    if (restored_target_area(r, restored)) watercolour->find_wet_area_after_change(restored);
    else watercolour->find_wet_area();
    // The layer's row shows whether the paint given back is wet, as a diffusion step shows it.
    animate_water_color_layer_row(watercolour);
  } else if (picture* p = r->target; p && p->wet_layer) {
    ShortRect restored;
    if (!restored_target_area(r, restored))
      find_wet_area_again(p);
    else if (!tbx_rect_is_empty(&restored))
      p->wet_layer->SetWetRectAfterChange(p, Rect{restored.top, restored.left, restored.bottom, restored.right});
  }
  if (liquid_ink_layer* ink = as_liquid_ink_layer(r->target); ink && !tbx_rect_is_empty(&undo_redraw_rect)) {
    ShortRect area = undo_redraw_rect;
    tbx_offset_rect(&area, static_cast<int16_t>(-ink->origin_h), static_cast<int16_t>(-ink->origin_v));
    area.top = static_cast<int16_t>(area.top - 1);
    area.left = static_cast<int16_t>(area.left - 1);
    render_liquid_ink_layer(ink, &area);
  }
}

// A step whose pixels are painted again from what it gives back (a mosaic's tiles, a liquid ink
// layer's ink): rows the tile engine could not hold would leave the picture in bands of both.
bool step_repaints(const UndoRecord* r) {
  switch (r->kind) {
    case undo_mosaic_lay_tiles:
    case undo_mosaic_erase_tiles:
    case undo_mosaic_color_tiles:
    case undo_mosaic_grout_color:
      return true;
    default:
      return r->ink_values_saved != 0 || as_liquid_ink_layer(r->target) != nullptr;
  }
}

// Applies the step; a repainting step that lost rows is applied once more, which trades its
// values back, and the step stays where it was. False then, with the memory message shown.
bool apply_whole_step(UndoRecord* r) {
  const TileLossWatch watch;
  apply_undo_record(r);
  after_planes_restored(r);
  if (!step_repaints(r) || !watch.tiles_lost()) return true;
  apply_undo_record(r);
  after_planes_restored(r);
  error_alert(kOutOfMemoryAlert);
  return false;
}

void after_each(canvas* c, const UndoRecord* r) {
  set_document_changed(c->document_changed, true);
  // A step can change pictures that are not selected now (undoing a drop gives the canvas its
  // pixels back while the dropped layer is current again), so every thumbnail is made anew.
  if (c->thumbnails) c->thumbnails->ForgetAllLayers();
  // A step of pixels alone leaves the selection's outline as it was: its ants are not drawn
  // again from the whole outline.
  if (r->kind != undo_pixels || r->selection) invalidate_marquee_bitmap();
  update_menu_state();
}

// The clone-source copy is rebuilt before the next redraw, and the controls showing it refresh.
void clone_source_changed() {
  if (!current_canvas) return;
  current_canvas->clone_source_stale = 1;
  redraw_bound_controls(kCloneSourceControls, false);
}

bool script_command(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command) {
  if (mode != kScriptPlay) return run_keyword_command_mode(mode, session, argument, command);
  if (!current_canvas) return true;
  if (command.opcode == kUndoOpcode) undo_last_operation(false);
  else if (!list_head_empty(current_canvas->redo_records)) redo_last_operation();
  return true;
}

}  // namespace

void undo_last_operation(bool discard) {
  canvas* c = current_canvas;
  if (!c) return;
  GuardedToolOperation guard(kToolSuspendForUndo);
  if (!guard.may_proceed()) return;
  photo_panel_before_undo();
  end_undo_checkpoint();
  UndoRecord* r = first_of(c->undo_records);
  if (!r) return;
  AdjusterMarksOff marks(c);
  const ApplyingSteps applying;
  undo_render_dynamic_layer = 0;
  const int16_t group = r->group;
  while (r) {
    canvas* owner = r->owner ? r->owner : c;
    set_whole_canvas(owner);
    if (!apply_whole_step(r)) break;
    take_out(r);
    if (discard) {
      free_taken_back_record(c, r);
    } else {
      redraw_after(r, true);
      after_each(owner, r);
      record_opcode(kUndoOpcode);
      list_prepend(c->redo_records, r->link);
      update_edit_menu();
    }
    clone_source_changed();
    UndoRecord* next = first_of(c->undo_records);
    if (!next || group == 0 || next->group != group) break;
    r = next;
  }
  // The step uncovered was kept when the one taken back was made.
  if (discard) let_kept_steps_go(c, 0);
  update_undo_availability();
  refresh_edit_command_sources();
}

void redo_last_operation() {
  canvas* c = current_canvas;
  if (!c || list_head_empty(c->redo_records)) return;
  GuardedToolOperation guard(kToolSuspendForUndo);
  if (!guard.may_proceed()) return;
  UndoRecord* r = first_of(c->redo_records);
  AdjusterMarksOff marks(c);
  const ApplyingSteps applying;
  undo_render_dynamic_layer = 0;
  const int16_t group = r->group;
  while (r) {
    take_out(r);
    list_prepend(c->undo_records, r->link);
    canvas* owner = r->owner ? r->owner : c;
    set_whole_canvas(owner);
    if (!apply_whole_step(r)) {
      take_out(r);
      list_prepend(c->redo_records, r->link);
      break;
    }
    redraw_after(r, true);
    after_each(owner, r);
    update_edit_menu();
    record_opcode(kRedoOpcode);
    clone_source_changed();
    UndoRecord* next = first_of(c->redo_records);
    if (!next || group == 0 || next->group != group) break;
    r = next;
  }
  update_undo_availability();
  refresh_edit_command_sources();
}

bool undo_or_redo_being_applied() { return steps_being_applied > 0; }

bool undo_to_record(void* marker) { return undo_to_record(current_canvas, marker); }

void drop_newest_undo_record(canvas* c) {
  end_undo_checkpoint();
  if (UndoRecord* r = c ? newest_undo_record(c) : nullptr) {
    list_unlink(r->link);
    free_taken_back_record(c, r);
    let_kept_steps_go(c, 0);
  }
  update_undo_availability();
}

namespace {

// Only the last record taken back may give back the redo list it set aside: the lists of the
// newer ones were undone over pictures that are gone by then.
void take_back_toward(canvas* c, UndoRecord* r, void* marker) {
  take_out(r);
  apply_undo_record(r);
  after_planes_restored(r);
  UndoRecord* next = first_of(c->undo_records);
  if (!next || next == marker) free_taken_back_record(c, r);
  else free_undo_record(r);
}

}  // namespace

bool undo_to_record(canvas* c, void* marker) {
  if (!c || !marker) return false;
  const ApplyingSteps applying;
  bool undone = false;
  if (marker == c) {
    if (list_head_empty(c->undo_records)) return false;
    while (UndoRecord* r = first_of(c->undo_records)) take_back_toward(c, r, c);
    undone = true;
  } else {
    bool found = false;
    for (ListNode* n = c->undo_records.next; n && n != &c->undo_records; n = n->next)
      if (undo_record_from_link(n) == marker) found = true;
    if (!found || first_of(c->undo_records) == marker) return false;
    while (UndoRecord* r = first_of(c->undo_records)) {
      if (r == marker) break;
      take_back_toward(c, r, marker);
    }
    undone = true;
  }
  let_kept_steps_go(c, 0);
  update_canvas_rect(c, nullptr, nullptr, true, false);
  redraw_canvas_rect(c, nullptr, nullptr);
  return undone;
}

bool is_newest_undo_operation(int16_t kind, int16_t operation) {
  end_undo_checkpoint();
  UndoRecord* r = newest_undo_record(current_canvas);
  return r && r->kind == kind && r->operation == operation;
}

bool undo_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return script_command(mode, session, argument,
                        KeywordCommand{"undo", kUndoOpcode, kUndoOpcodeFlags, undo_script_command, true});
}

bool redo_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return script_command(mode, session, argument,
                        KeywordCommand{"redo", kRedoOpcode, kRedoOpcodeFlags, redo_script_command, true});
}
