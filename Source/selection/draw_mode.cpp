/*
 * Keeps a canvas's draw mode, its marquee and the palette controls in agreement. The mode is
 * spread over three canvas fields, which set_mode_fields writes together and selection_draw_mode
 * turns back into a number. Applying a mode and recording it are separate: set_selection_draw_mode
 * and activate_selection_for_view add the record, while the other routines change state silently.
 * The dropping routines return a canvas to mode 0 once neither a frisket nor a mask selection is
 * left.
 */
#include "selection/draw_mode.h"

#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/layers/layer_commands.h"
#include "document/tree/document_globals.h"
#include "paint/stroke_loop.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_clearing.h"
#include "selection/friskets/frisket_rows.h"
#include "scripts/session_script.h"
#include "selection/marquee.h"
#include "windows/BrslEditArea.h"

namespace {

// The document in front: the current one (the document windows' edit areas show it).
canvas* front_document() { return current_canvas; }

// Shows the mode of the current canvas, whichever canvas was just changed.
void show_mode_on_controls() {
  set_bound_controls_short(kDrawModeControl, selection_draw_mode(), false);
}

void record_mode(int16_t mode) {
  // The length counts the 8 bytes of header and the 2 of the mode.
  const ScriptRecordHeader header{kFrisketDrawModeOpcode, 0, 10};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(&mode, 2, kScriptWords);
}

}  // namespace

void apply_selection_draw_mode(int16_t mode) { apply_draw_mode(current_canvas, mode); }

namespace {

// The mode's own fields and the pen that follows them; modes other than 0 to 2 change nothing.
void set_mode_fields(canvas* c, int16_t mode) {
  // draw_inside keeps its old value here; selection_draw_mode does not look at it while
  // draw_restricted is 0.
  if (mode == 0) {
    c->draw_restricted = 0;
    c->selection_state.draw_mode = 0;
  } else if (mode == 1 || mode == 2) {
    c->draw_restricted = 1;
    c->draw_inside = mode == 2 ? 1 : 0;
    c->selection_state.draw_mode = static_cast<uint8_t>(mode);
  } else {
    return;
  }
  // The stroke engine's hook may be unset, hence the test. An unknown mode has returned before
  // this and leaves the pen alone.
  if (auto pen = stroke_engine().set_pen_type) pen();
}

}  // namespace

// Modes 1 and 2 also activate the selection and show the marquee. Mode 0 changes neither, so a
// caller that wants the marquee gone hides it itself.
void apply_draw_mode(canvas* c, int16_t mode) {
  if (c && (mode == 1 || mode == 2)) {
    c->selection_active = 1;
    show_marquee(c, true);
  }
  if (c) set_mode_fields(c, mode);
  show_mode_on_controls();
}

void give_back_draw_mode(canvas* c, int16_t mode) {
  if (c) set_mode_fields(c, mode);
  show_mode_on_controls();
}

void set_selection_draw_mode(int16_t mode) {
  apply_selection_draw_mode(mode);
  record_mode(mode);
}

int16_t selection_draw_mode() {
  const canvas* c = current_canvas;
  if (!c || !c->draw_restricted) return 0;
  return c->draw_inside ? 2 : 1;
}

// A view without a canvas falls back to the current document. The marquee and the active flag go
// to the canvas found here, while the mode goes to the current one.
bool put_selection_in_force_for_view(BrslEditArea* view) {
  canvas* c = view && view->GetCanvas() ? view->GetCanvas() : front_document();
  if (!c) return false;
  show_marquee(c, true);
  c->selection_active = 1;
  apply_selection_draw_mode(2);
  update_menu_state();
  return true;
}

bool activate_selection_for_view(BrslEditArea* view) {
  // When no document is found, nothing is recorded either.
  if (!put_selection_in_force_for_view(view)) return false;
  record_mode(2);
  return true;
}

void sync_draw_mode_with_selection(int16_t flag) {
  if (flag && !layer_deselect_in_progress()) drop_draw_mode_for_front_view();
}

void drop_draw_mode_if_no_selection(canvas* c) {
  // One remaining frisket or a mask selection is enough to keep the mode.
  if (!c || !list_head_empty(c->frisket_list) || c->selection_state.mask_selection) return;
  apply_draw_mode(c, 0);
  show_marquee(c, false);
}

void drop_draw_mode_for_front_view() { drop_draw_mode_if_no_selection(front_document()); }

void show_marked_frisket_feather() {
  publish_marked_frisket_feather();
  path_feather_value() = remembered_path_feather();
  // The feather is a 16.16 value and needs the long variant: a radius of 1.5 is 0x18000, too large
  // for 16 bits.
  set_bound_controls_long(kFeatherControl, remembered_path_feather(), false);
}

void refresh_selection_controls() {
  if (layer_deselect_in_progress()) return;
  // Dropping comes first so that the controls updated below show the mode that remains.
  drop_draw_mode_for_front_view();
  show_marked_frisket_feather();
  show_mode_on_controls();
  if (auto pen = stroke_engine().set_pen_type) pen();
}
