#include "selection/draw_mode.h"

#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/layers/layer_commands.h"
#include "document/tree/document_globals.h"
#include "paint/stroke_loop.h"
#include "selection/frisket.h"
#include "scripts/session_script.h"
#include "selection/marquee.h"
#include "windows/BrslEditArea.h"

namespace {

// The document in front: the current one (the document windows' edit areas show it).
canvas* front_document() { return current_canvas; }

void show_mode_on_controls() {
  set_bound_controls_short(kDrawModeControl, selection_draw_mode(), false);
}

void record_mode(int16_t mode) {
  const ScriptRecordHeader header{kFrisketDrawModeOpcode, 0, 10};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(&mode, 2, kScriptWords);
}

}  // namespace

void apply_selection_draw_mode(int16_t mode) { apply_draw_mode(current_canvas, mode); }

void apply_draw_mode(canvas* c, int16_t mode) {
  if (c) {
    if (mode == 0) {
      c->draw_restricted = 0;
      c->selection_state.draw_mode = 0;
    } else if (mode == 1 || mode == 2) {
      c->draw_restricted = 1;
      c->selection_active = 1;
      show_marquee(c, true);
      c->draw_inside = mode == 2 ? 1 : 0;
      c->selection_state.draw_mode = static_cast<uint8_t>(mode);
    } else {
      show_mode_on_controls();
      return;
    }
    if (auto pen = stroke_engine().set_pen_type) pen();
  }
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

bool activate_selection_for_view(BrslEditArea* view) {
  canvas* c = view && view->GetCanvas() ? view->GetCanvas() : front_document();
  if (!c) return false;
  show_marquee(c, true);
  c->selection_active = 1;
  set_selection_draw_mode(2);
  update_menu_state();
  return true;
}

void sync_draw_mode_with_selection(int16_t flag) {
  if (flag && !layer_deselection_flag()) drop_draw_mode_for_front_view();
}

void drop_draw_mode_if_no_selection(canvas* c) {
  if (!c || !list_head_empty(c->frisket_list) || c->selection_state.mask_selection) return;
  apply_draw_mode(c, 0);
  show_marquee(c, false);
}

void drop_draw_mode_for_front_view() { drop_draw_mode_if_no_selection(front_document()); }

int32_t marked_frisket_feather(const canvas* c) {
  if (!c || list_head_empty(c->frisket_list)) return 0;
  for (const ListNode* n = c->frisket_list.prev; n != &c->frisket_list; n = n->prev) {
    const Frisket* f = Frisket::from_link(n);
    if (!f->group && (f->flags & kFrisketMarked)) return f->feather_radius;
  }
  return 0;
}

void refresh_selection_controls() {
  if (layer_deselection_flag()) return;
  drop_draw_mode_for_front_view();
  set_bound_controls_long(kFeatherControl, marked_frisket_feather(current_canvas), false);
  show_mode_on_controls();
}
