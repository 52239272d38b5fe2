/*
 * Tracks which views have their frisket outlines drawn, and draws only when that changes. Because
 * drawing inverts, the set of shown views must match the screen: showing and hiding run the same
 * drawing, while a view that was repainted or is going away is taken out of the set without
 * drawing. The remaining functions answer hit tests, convert active flags and request repaints.
 */
#include "selection/frisket_outlines.h"

#include <set>

#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_edit_state.h"
#include "selection/friskets/frisket_handles.h"
#include "selection/selection_mask.h"
#include "tools/tool.h"
#include "windows/BrslEditArea.h"
#include "tools/tool_stack.h"
#include "windows/edit_area_registry.h"

namespace {

std::set<const BrslEditArea*>& shown_views() {
  static std::set<const BrslEditArea*> views;
  return views;
}

}  // namespace

void set_frisket_outlines_shown(BrslEditArea* view, bool shown) {
  if (!view) return;
  const bool was = shown_views().count(view) != 0;
  // An unchanged state must not draw: a second inversion would erase outlines that are meant to
  // stay.
  if (was == shown) return;
  if (shown)
    shown_views().insert(view);
  else
    shown_views().erase(view);
  canvas* c = view->GetCanvas();
  if (!c) return;
  // The outlines and the handles of the marked friskets are one inverted picture: drawn under
  // the same conditions, so that hiding erases exactly what showing drew.
  draw_picture_friskets(c);
  if (c == current_canvas && c->port && current_tool_id() == Vantyr::Brisal::Tools::kSelectionAdjusterTool) invert_marked_frisket_handles(view, c);
  frisket_edit_state().handles_shown = shown ? 1 : 0;
  frisket_edit_state().handle_edit_area = view;
}

bool frisket_outlines_shown(const BrslEditArea* view) { return shown_views().count(view) != 0; }

void forget_frisket_outlines_of(const BrslEditArea* view) {
  shown_views().erase(view);
  FrisketEditState& s = frisket_edit_state();
  if (s.handle_edit_area == view) {
    s.handle_edit_area = nullptr;
    s.handles_shown = 0;
  }
}

bool frisket_hit_test(BrslEditArea* view, int32_t doc_h, int32_t doc_v) {
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || list_head_empty(c->frisket_list)) return false;
  // The pixel's centre, in 16.16.
  const LongPoint centre{doc_h * 0x10000 + 0x8000, doc_v * 0x10000 + 0x8000};
  // The overload for a single frisket does the test; document pixel 10 is tested at 10.5, which is
  // 688128 in 16.16.
  for (ListNode* n = c->frisket_list.next; n != &c->frisket_list; n = n->next)
    if (frisket_hit_test(centre, Frisket::from_link(n))) return true;
  return false;
}

void refresh_frisket_display(canvas* c) {
  if (c) c->invalidate_window();
}

namespace {

// Clears the active flag at every depth. Without drop, a frisket that had it is marked instead;
// existing marks stay either way.
void take_active_flags(ListHead& list, bool drop) {
  // A head with null links counts as empty; the loop below would dereference the null node.
  if (!list.next) return;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->flags & kFrisketActive) {
      f->flags &= ~kFrisketActive;
      if (!drop) f->flags |= kFrisketMarked;
    }
    take_active_flags(f->children, drop);
  }
}

}  // namespace

void refresh_frisket_flags(picture* p) {
  if (!p) return;
  // A picture that is not a canvas gives null here and is treated like a canvas without a window.
  auto* document = dynamic_cast<canvas*>(p);
  const bool live = document && document->window;
  take_active_flags(p->frisket_list, live);
  if (!live) return;
  refresh_frisket_display(document);
  update_menu_state();
}

void refresh_frisket_marquee_state() {
  if (main_menus_disabled()) return;
  if (BrslEditArea* area = current_edit_area()) area->Invalidate();
}

bool frisket_outlines_wanted(const canvas* c) {
  return c && (c->frisket_state != 0 || (c->selection_active && !list_head_empty(c->frisket_list)));
}

void reset_frisket_outline_state(const canvas* c) {
  FrisketEditState& s = frisket_edit_state();
  // The edit area stays recorded; only its handles count as no longer drawn.
  if (s.handle_edit_area && s.handle_edit_area->GetCanvas() == c) s.handles_shown = 0;
  for (auto it = shown_views().begin(); it != shown_views().end();) {
    if ((*it)->GetCanvas() == c)
      it = shown_views().erase(it);
    else
      ++it;
  }
}
