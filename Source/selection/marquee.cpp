#include "selection/marquee.h"

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/selection_outline.h"
#include "tbx_rect.h"

namespace {

constexpr int16_t kAntsMargin = 6;

}  // namespace

void show_marquee(canvas* c, bool on) {
  if (!c) return;
  CanvasSelectionState& s = c->selection_state;
  const bool was_shown = s.marquee_shown != 0;
  s.marquee_shown = on ? 1 : 0;
  if (on) {
    if (was_shown) return;
    const ListHead& outline = s.ants_outline;
    if (outline.next == nullptr && outline.prev == nullptr && c == current_canvas) {
      clear_selection_path_list(c);
      s.mask_selection = 0;
      c->mask_bounds = trace_mask_outline(c, ShortRect{0, 0, c->height, c->width});
      if (!tbx_rect_is_empty(&c->mask_bounds)) {
        s.friskets_rasterised = 0;
        s.mask_selection = 1;
      }
    }
    return;
  }
  if (!was_shown || !c->get_doc_window()) return;
  ShortRect r = c->doc_rect_to_visible_window_rect(&c->mask_bounds);
  tbx_inset_rect(&r, -kAntsMargin, -kAntsMargin);
  c->invalidate_rect(r);
}

void clear_marquee_switch(canvas* c) {
  if (!c) return;
  show_marquee(c, false);
  forget_selection_outline(c);
}
