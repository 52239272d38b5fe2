#include "selection/selection_to_path.h"

#include <cstdlib>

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
#include "tbx_rect.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The trace goes through the pixel centres, so it cuts every corner of a rectangle by half a
// pixel, and thinning the outline then slants the edges next to the corners. Offset by more than
// half the rectangle's height, such an outline does not turn every edge back and comes out as a
// scrap instead of staying as it was. A plain rectangle selection is its rectangle: the path
// takes its four corners, as a rectangle drawn with the tool has them.
void take_rectangle_corners(Frisket* group, const ShortRect& r) {
  ListHead& members = group->children;
  if (members.next == &members || members.next->next != &members || tbx_rect_is_empty(&r)) return;
  Frisket* f = Frisket::from_link(members.next);
  if (!list_head_empty(f->children)) return;
  const int32_t left = int32_t{r.left} << 16, top = int32_t{r.top} << 16;
  const int32_t right = int32_t{r.right} << 16, bottom = int32_t{r.bottom} << 16;
  // Only an outline that runs along that rectangle's sides, not a mask changed since it was made:
  // the traced points lie a hair from the pixel edges, a notch of one pixel puts some a pixel in.
  constexpr int32_t kSlack = 0x4000;
  const auto near = [](int32_t a, int32_t b) { return std::abs(a - b) <= kSlack; };
  compute_frisket_bounds(f);
  if (!near(f->bounds.left, left) || !near(f->bounds.top, top) || !near(f->bounds.right, right) ||
      !near(f->bounds.bottom, bottom))
    return;
  for (const FrisketPoint& p : f->points)
    if (!near(p.h, left) && !near(p.h, right) && !near(p.v, top) && !near(p.v, bottom)) return;
  f->points = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  f->last_point = 4;
  orient_frisket(f, 0);
  compute_frisket_bounds(f);
}

}  // namespace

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
    if (c->has_sel_rect) take_rectangle_corners(outline, c->selection_state.marquee);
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
