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

// Even-odd test of the point (16.16) against the frisket's polygon and its members.
bool inside(const Frisket& f, int64_t h, int64_t v) {
  bool in = false;
  const size_t n = f.points.size();
  for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
    const FrisketPoint& a = f.points[i];
    const FrisketPoint& b = f.points[j];
    if ((a.v > v) != (b.v > v)) {
      const double x = a.h + static_cast<double>(v - a.v) * (b.h - a.h) / static_cast<double>(b.v - a.v);
      if (h < x) in = !in;
    }
  }
  for (const ListNode* m = f.members.next; m && m != &f.members; m = m->next)
    if (inside(*Frisket::from_link(m), h, v)) in = f.group ? true : !in;
  return in;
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
  const int64_t h = static_cast<int64_t>(doc_h) * 0x10000 + 0x8000, v = static_cast<int64_t>(doc_v) * 0x10000 + 0x8000;
  for (const ListNode* n = c->friskets.next; n != &c->friskets; n = n->next)
    if (inside(*Frisket::from_link(n), h, v)) return true;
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
