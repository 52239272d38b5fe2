#include "selection/selection_to_path.h"

#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

bool convert_mask_to_frisket(BrslEditArea* view) {
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || !c->selection_state.mask_selection || !list_head_empty(c->frisket_list)) return false;
  begin_selection_undo(c, kSelectionToPathUndo);
  Frisket* outline = rebuild_selection_outline(c, c->mask_bounds);
  if (!outline) return false;
  if (list_head_empty(outline->children)) {
    free_frisket(outline);
  } else {
    // The traced outline becomes the canvas's own path, no longer an automatic one, marked so
    // that the Modify commands and the path adjuster's handles take it at once.
    outline->opacity = kFrisketOpaque;
    outline->flags = (outline->flags & ~kFrisketAutoOutline) | kFrisketActive | kFrisketMarked;
    for (ListNode* n = outline->children.next; n && n != &outline->children; n = n->next)
      Frisket::from_link(n)->flags &= ~kFrisketAutoOutline;
    // The handles go round the bounds of the whole outline.
    compute_frisket_bounds(outline);
    if (list_head_empty(c->frisket_list)) list_head_init(c->frisket_list);
    list_append(c->frisket_list, outline->link);
    select_frisket(outline);
    // The mask is made again from the frisket list, which now holds the path instead of the
    // pixel selection.
    erase_selection_mask(c);
    c->selection_state.pixel_mask = 0;
    select_tool(Vantyr::Brisal::Tools::kSelectionAdjusterTool);
    set_frisket_outlines_shown(view, false);
    set_document_changed(c->document_changed, true);
    c->invalidate_window();
  }
  record_opcode(kSelectionToPathOpcode);
  // The Modify commands and Stroke Selection take the path now.
  update_menu_state();
  return true;
}

bool transform_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("transform_selection", transform_selection_handler) == 0 &&
             register_script_opcode(kSelectionToPathOpcode, transform_selection_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kSelectionToPathOpcode);
      return true;
    case kScriptPrint:
      script_print_line("transform_selection\n");
      return true;
    case kScriptPlay:
      if (BrslEditArea* area = current_edit_area()) convert_mask_to_frisket(area);
      return true;
    default:
      return true;
  }
}
