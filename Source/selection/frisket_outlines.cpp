#include "selection/frisket_outlines.h"

#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kPenModeXor = 10;

void draw_list(BrslEditArea* area, const ListHead& list) {
  for (const ListNode* n = list.next; n && n != &list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if (!(f->flags & kFrisketHidden) && !f->points.empty()) {
      ShortPoint first;
      area->DocFixedToWindowPoint(FixedPoint{f->points[0].h, f->points[0].v}, first);
      tbx_move_pen_to(first.h, first.v);
      for (size_t i = 1; i <= f->points.size(); ++i) {
        const FrisketPoint& p = f->points[i % f->points.size()];
        ShortPoint at;
        area->DocFixedToWindowPoint(FixedPoint{p.h, p.v}, at);
        tbx_draw_line_to(at.h, at.v);
      }
    }
    draw_list(area, f->members);
  }
}

struct OutlineState {
  const canvas* drawn_on = nullptr;
};

OutlineState& state() {
  static OutlineState s;
  return s;
}

}  // namespace

bool frisket_outlines_wanted(const canvas* c) { return c && c->frisket_state != 0; }

void reset_frisket_outline_state(const canvas* c) {
  if (state().drawn_on == c) state().drawn_on = nullptr;
}

void set_frisket_outlines_shown(BrslEditArea* area, bool shown) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  TbxWindowRecord* w = area ? area->GetToolboxWindow() : nullptr;
  if (!c || !w) return;
  // Already in the state asked for: drawing again would take the outlines away.
  if ((state().drawn_on == c) == shown) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->port);
  tbx_set_pen_mode(kPenModeXor);
  draw_list(area, c->friskets);
  tbx_reset_pen();
  tbx_set_current_port(saved);
  state().drawn_on = shown ? c : nullptr;
}
