/*
 * Removes the marked friskets, or the mask selection when that is in force, and sets the feather
 * of marked friskets. The menu command wraps clear_friskets_now with draw mode and menu updates,
 * while script playback calls it directly. That function begins an undo step, takes one of the two
 * removal paths and then marks the document changed; without a current canvas it does nothing.
 */
#include "selection/friskets/frisket_clearing.h"

#include "app/dialogs/alerts.h"
#include "commands/control_binding.h"
#include "commands/edit_menu.h"
#include "commands/menu_state.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_areas.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/frisket_rows.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/selection_clearing.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"

namespace {

// Searches the children of outlines as well as of groups, at every depth, and stops at the first
// active one.
bool any_active(const Frisket& f) {
  if (f.flags & kFrisketActive) return true;
  for (const ListNode* n = f.children.next; n && n != &f.children; n = n->next)
    if (any_active(*Frisket::from_link(n))) return true;
  return false;
}

// Set by the removal when an active frisket went.
bool active_removed = false;

// The walker's operation: the frisket goes.
Frisket* remove_frisket_op(Frisket* f) {
  // This test and the invalidation read the frisket and its children, so both must come before
  // free_frisket.
  if (any_active(*f)) active_removed = true;
  invalidate_frisket_area(f);
  f->flags &= ~kFrisketMarked;
  free_frisket(f);
  return nullptr;
}

// Groups left without members go, from the inside out.
void drop_empty_groups(ListHead& list) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list;) {
    // Read before the frisket may be freed, because the node is part of it.
    ListNode* next = n->next;
    Frisket* f = Frisket::from_link(n);
    if (f->is_group) {
      // Members go first: a group holding nothing but an empty group becomes empty itself and goes
      // in the same pass.
      drop_empty_groups(f->children);
      if (list_head_empty(f->children)) free_frisket(f);
    }
    n = next;
  }
}

// Clears the busy bits of the friskets and their children; the marks for editing are a different
// flag and stay.
void clear_selected_bits(ListHead& list) {
  for (ListNode* n = list.next; n && n != &list; n = n->next) deselect_frisket(Frisket::from_link(n), true);
}

}  // namespace

void delete_marked_friskets(canvas* c) {
  if (!c) return;
  if (list_head_empty(c->frisket_list)) list_head_init(c->frisket_list);
  // The handles of what goes are erased first; the repaint of the areas shows the rest again.
  const FrisketEditState& s = frisket_edit_state();
  // Hiding inverts the same picture a second time, so it has to run while the friskets are still
  // as they were when drawn.
  if (current_tool_id() == Vantyr::Brisal::Tools::kSelectionAdjusterTool && c->get_doc_window() && s.handles_shown && s.handle_edit_area &&
      s.handle_edit_area->GetCanvas() == c)
    set_frisket_outlines_shown(s.handle_edit_area, false);
  // The removal operation reports through this variable, so it must be reset before each walk or
  // an earlier deletion would count again.
  active_removed = false;
  // The marked friskets, the members of marked closed groups and the marked members of open ones.
  for_each_member_frisket(c->frisket_list, remove_frisket_op, false, false);
  drop_empty_groups(c->frisket_list);
  clear_selected_bits(c->frisket_list);
  update_menu_state();
  record_frisket_selection(true);
  // Removing friskets that were marked but not active leaves the mask alone, since they took no
  // part in it.
  if (active_removed) erase_selection_mask(c);
  sync_draw_mode_with_selection(1);
  update_menu_state();
}

void clear_friskets_now() {
  canvas* c = current_canvas;
  if (!c) return;
  // In both branches the undo step is begun before anything changes.
  if (c->selection_state.mask_selection) {
    begin_mask_undo(c, nullptr, kClearMaskUndoKind);
    clear_canvas_selection(c);
    rebuild_marquee_outline(&c->mask_bounds);
    c->selection_state.mask_selection = 0;
    record_opcode(kClearFrisketsOpcode);
  } else {
    begin_selection_undo(c, kClearFrisketsUndoKind);
    delete_marked_friskets(c);
  }
  set_document_changed(c->document_changed, true);
}

void clear_friskets_command() {
  if (canvas* c = current_canvas) {
    clear_friskets_now();
    // Unmarked friskets survive the deletion and may still be active, in which case the draw mode
    // is left as it is.
    if (!canvas_has_active_frisket(c)) set_selection_draw_mode(0);
  }
  if (!layer_deselect_in_progress()) drop_draw_mode_for_front_view();
  update_menu_state();
  update_edit_menu();
}

// Serves every script mode of the command. Registration succeeds only when the name and the opcode
// both return 0, and a mode not handled here counts as success.
bool clear_friskets_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("clear_friskets", clear_friskets_handler) == 0 &&
             register_script_opcode(kClearFrisketsOpcode, clear_friskets_handler, 0x12) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // The command takes no arguments: anything left on the line fails the parse before an opcode
      // is put.
      if (!script_expect_end_of_line(cursor)) return false;
      session_put_opcode(cursor->session ? cursor->session : session, kClearFrisketsOpcode);
      return true;
    }
    case kScriptPrint:
      script_print_line("clear_friskets\n");
      return true;
    case kScriptPlay:
      clear_friskets_now();
      return true;
    default:
      return true;
  }
}

// Returns a reference to one value shared by the whole program, so callers both read and set it
// here; it starts at 0.
int32_t& path_feather_value() {
  static int32_t feather = 0;
  return feather;
}

void feather_selected_paths() {
  canvas* c = current_canvas;
  // With a mask selection the feather is refused, and the stored value and its control both go
  // back to 0 so that they agree.
  if (c && c->selection_state.mask_selection) {
    error_alert(kFeatherMaskAlert);
    path_feather_value() = 0;
    set_bound_controls_long(kFeatherControl, 0, false);
    return;
  }
  set_bound_controls_long(kFeatherControl, path_feather_value(), false);
  apply_feather_to_marked_friskets(path_feather_value());
}

void apply_feather_to_marked_friskets(int32_t feather) {
  canvas* c = current_canvas;
  if (!c) return;
  if (c->selection_state.mask_selection) {
    error_alert(kFeatherMaskAlert);
    return;
  }
  reset_frisket_walk();
  walk_friskets(
      c,
      [feather](Frisket* f, int16_t, int16_t) -> int16_t {
        // A group's own radius is not touched, and a frisket inside one changes only when it is
        // marked itself.
        if (!f->is_group && (f->flags & kFrisketMarked)) f->feather_radius = feather;
        return 1;
      },
      1);
  erase_selection_mask(c);
}
