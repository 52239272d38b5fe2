#include "selection/selection_to_path.h"

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "commands/menu_state.h"
#include "scripts/session_script.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"

void convert_selection_to_path(BrslEditArea* view) {
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || !c->selection_state.mask_selection || !list_head_empty(c->friskets)) return;
  const ShortRect whole{0, 0, c->height, c->width};
  Frisket* outline = rebuild_selection_outline(c, whole);
  if (!outline) return;
  // The traced outline becomes the canvas's own path, no longer an automatic one.
  // Marked, so that the Modify commands and the path adjuster take it at once.
  outline->flags = (outline->flags & ~kFrisketAutoOutline) | kFrisketActive | kFrisketMarked;
  for (ListNode* n = outline->members.next; n && n != &outline->members; n = n->next)
    Frisket::from_link(n)->flags &= ~kFrisketAutoOutline;
  if (list_head_empty(c->friskets)) list_head_init(c->friskets);
  list_append(c->friskets, outline->link);
  select_frisket(outline);
  ShortRect cleared = c->mask_bounds;
  fill_mask_rect(c, &cleared);
  c->selection_state.mask_selection = 0;
  c->selection_state.pixel_mask = 0;
  select_tool(Vantyr::Brisal::Tools::kSelectionAdjusterTool);
  set_frisket_outlines_shown(view, false);
  record_opcode(kSelectionToPathOpcode);
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
  // The Modify commands and Stroke Selection take the path now.
  update_menu_state();
}
