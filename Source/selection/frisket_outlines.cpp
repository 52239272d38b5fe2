#include "selection/frisket_outlines.h"

#include <set>

#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "windows/BrslEditArea.h"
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
  if (was == shown) return;
  if (shown)
    shown_views().insert(view);
  else
    shown_views().erase(view);
  if (canvas* c = view->GetCanvas()) draw_picture_friskets(c);
}

bool frisket_outlines_shown(const BrslEditArea* view) { return shown_views().count(view) != 0; }

bool frisket_hit_test(BrslEditArea* view, int32_t doc_h, int32_t doc_v) {
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || list_head_empty(c->friskets)) return false;
  // The pixel's centre, in 16.16.
  const LongPoint centre{doc_h * 0x10000 + 0x8000, doc_v * 0x10000 + 0x8000};
  for (ListNode* n = c->friskets.next; n != &c->friskets; n = n->next)
    if (frisket_hit_test(centre, Frisket::from_link(n))) return true;
  return false;
}

void refresh_frisket_display(canvas* c) {
  if (c) c->invalidate_window();
}

void refresh_frisket_marquee_state() {
  if (main_menus_disabled()) return;
  if (BrslEditArea* area = current_edit_area()) area->Invalidate();
}

bool frisket_outlines_wanted(const canvas* c) { return c && c->frisket_state != 0; }

void reset_frisket_outline_state(const canvas* c) {
  for (auto it = shown_views().begin(); it != shown_views().end();) {
    if ((*it)->GetCanvas() == c)
      it = shown_views().erase(it);
    else
      ++it;
  }
}
