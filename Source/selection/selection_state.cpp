/*
 * Answers questions about the selection of a picture or of the current canvas without changing
 * either. The tests read flags on the canvas first and walk the frisket list only when those do
 * not settle it.
 */
#include "selection/selection_state.h"

#include "app/dialogs/selection_rect_dialog.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "selection/commands/saved_selection.h"
#include "selection/frisket.h"

bool canvas_has_selection(const picture* p, uint8_t* is_rectangle) {
  // Cleared before any test, so each false return, and a selection with only a mask or friskets,
  // leaves 0 here.
  if (is_rectangle) *is_rectangle = 0;
  // The kind and is_canvas tests must come before the cast below, which is valid only for a
  // canvas.
  if (!p || p->kind != kind_image_layer || !p->is_canvas || !p->selection_active) return false;
  const auto* c = static_cast<const canvas*>(p);
  if (c->has_sel_rect) {
    if (is_rectangle) *is_rectangle = 1;
    return true;
  }
  if (c->selection_state.mask_selection) return true;
  return canvas_has_active_frisket(p);
}

bool canvas_has_active_frisket(const picture* p) {
  if (!p || list_head_empty(p->frisket_list)) return false;
  // The list is circular and its head is not a frisket, so the walk stops on coming back to the
  // head. from_link must not be given the head.
  for (const ListNode* n = p->frisket_list.next; n != &p->frisket_list; n = n->next)
    if (frisket_is_active(*Frisket::from_link(n))) return true;
  return false;
}

bool current_canvas_selection(CanvasSelectionFacts* out) {
  const canvas* c = current_canvas;
  // A false return leaves the caller's record untouched; otherwise it is reset first, so the edit
  // fields keep their defaults when there is no selection edit.
  if (!c || !out) return false;
  *out = CanvasSelectionFacts{};
  const CanvasSelectionState& s = c->selection_state;
  out->busy = s.busy;
  if (s.edit) {
    out->has_selection_edit = true;
    out->selection_paths_present = !list_head_empty(s.edit->paths);
    out->selection_edit_flag = s.edit->flag;
  }
  out->friskets_present = !list_head_empty(c->frisket_list);
  out->mask_selection_present = c->selection_state.mask_selection != 0;
  out->saved_selection_restorable = c->saved_selection && saved_selection_has_content(*c->saved_selection);
  return true;
}
