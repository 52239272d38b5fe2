/*
 * Takes a canvas's selection out of force and can put it back. Each switching-off runs through
 * switch_selection_off, whose result says whether a selection was in force; only then does a
 * script record, an undo mark or a restore follow. A command that may still be cancelled calls
 * hold_selection_off first, then either restore_held_selection or record_held_selection_dropped
 * with the state it got.
 */
#include "selection/select_none.h"

#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_record.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/frisket_outlines.h"
#include "selection/marquee.h"
#include "selection/selection_readouts.h"
#include "selection/selection_state.h"
#include "windows/edit_area_registry.h"

bool switch_selection_off(canvas* c) {
  if (!canvas_has_selection(c, nullptr)) return false;
  c->selection_active = 0;
  show_marquee(c, false);
  // Hidden already, the marquee takes nothing away, but the path adjuster outlines the friskets
  // whether the marquee shows or not.
  if (BrslEditArea* view = edit_area_of(c)) set_frisket_outlines_shown(view, false);
  apply_draw_mode(c, 0);
  update_menu_state();
  report_selection_bounds(false);
  return true;
}

namespace {

void record_select_none() {
  // The length of 8 covers the header alone, as the command has no arguments.
  const ScriptRecordHeader header{kSelectNoneOpcode, kSelectNoneSubCode, 8};
  record_to_all_sessions(&header, 8, kScriptHeader);
}

}  // namespace

void select_none(canvas* c) {
  if (switch_selection_off(c)) record_select_none();
}

HeldSelection hold_selection_off(canvas* c) {
  HeldSelection held;
  // Draw mode and marquee are read before the switch below, which resets the one and hides the
  // other. A restricted canvas gives 2 with draw_inside set and 1 without; otherwise the mode
  // stays 0.
  if (c && c->draw_restricted) held.draw_mode = c->draw_inside ? 2 : 1;
  if (c) held.marquee_shown = c->selection_state.marquee_shown != 0;
  held.was_on = switch_selection_off(c);
  return held;
}

void restore_held_selection(canvas* c, const HeldSelection& held) {
  if (!c || !held.was_on) return;
  c->selection_active = 1;
  if (held.marquee_shown) show_marquee(c, true);
  if (held.draw_mode) apply_draw_mode(c, held.draw_mode);
  update_menu_state();
  report_selection_bounds(false);
}

void record_held_selection_dropped(const HeldSelection& held) {
  if (held.was_on) record_select_none();
}

void keep_held_selection_in_step(UndoRecord* step, const HeldSelection& held) {
  if (!step || !held.was_on) return;
  step->selection_switch = 1;
  step->switched_draw_mode = held.draw_mode;
  step->switched_marquee_shown = held.marquee_shown ? 1 : 0;
}

void select_none_with_step(canvas* c, UndoRecord* step) {
  const HeldSelection held = hold_selection_off(c);
  keep_held_selection_in_step(step, held);
  record_held_selection_dropped(held);
}
