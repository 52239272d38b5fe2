/*
 * Works out which part of the mask a selection covers and ends the selection in one of two ways.
 * clear_canvas_selection wipes mask, flags, marquee, friskets and path list, while
 * drop_selection_for_reselect only lowers selection_active and hides the marquee, leaving the rest
 * in place.
 */
#include "selection/selection_clearing.h"

#include "document/tree/canvas.h"
#include "selection/frisket.h"
#include "selection/marquee.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"

ShortRect selection_clearing_area(const canvas* c) {
  if (!c) return ShortRect{};
  // Without a recorded selection the mask bounds say nothing of the mask bytes (a new canvas
  // has its paper's top byte there): the whole mask is reset.
  const bool recorded = c->selection_active || c->selection_state.mask_selection || c->selection_state.pixel_mask;
  return recorded ? c->mask_bounds : ShortRect{0, 0, c->height, c->width};
}

ShortRect selection_replacing_area(const canvas* c, const ShortRect& written) {
  const ShortRect cleared = selection_clearing_area(c);
  // When one side is empty the other comes back as it is, without a union.
  if (tbx_empty_rect(cleared)) return written;
  if (tbx_empty_rect(written)) return cleared;
  return tbx_united_rect(cleared, written);
}

void clear_canvas_selection(canvas* c) {
  if (!c) return;
  // Taken first: the area depends on the flags and mask_bounds that are reset further down, and
  // once those are gone it would come out as the whole canvas.
  ShortRect bounds = selection_clearing_area(c);
  fill_mask_rect(c, &bounds);
  CanvasSelectionState& s = c->selection_state;
  s.mask_selection = 0;
  s.pixel_mask = 0;
  s.friskets_rasterised = 0;
  s.marquee = ShortRect{};
  c->has_sel_rect = 0;
  c->selection_active = 0;
  c->mask_bounds = ShortRect{};
  if (!list_head_empty(c->frisket_list)) free_frisket_list(c->frisket_list);
  clear_selection_path_list(c);
  show_marquee(c, false);
  c->invalidate_window();
}

void drop_selection_for_reselect(canvas* c) {
  if (!c || !canvas_has_selection(c, nullptr)) return;
  c->selection_active = 0;
  show_marquee(c, false);
  c->invalidate_window();
}
