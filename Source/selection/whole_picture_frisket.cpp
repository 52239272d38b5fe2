/*
 * Clears a layer's mask and rebuilds it from one new frisket running round the picture's edges, so
 * that mask and frisket list agree.
 */
#include "selection/whole_picture_frisket.h"

#include <new>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "selection/frisket.h"
#include "selection/friskets/trace_frisket.h"
#include "selection/selection_mask.h"

void add_whole_picture_frisket(canvas*, picture* p) {
  if (!p || (p->kind != kind_image_layer && p->kind != kind_watercolour_layer) || p->frisket_state ||
      (p->frisket_list.next && !list_head_empty(p->frisket_list)))
    return;
  ShortRect whole{0, 0, p->height, p->width};
  fill_mask_rect(p, &whole);
  if (p->is_canvas) {
    static_cast<canvas*>(p)->selection_state.friskets_rasterised = 0;
    static_cast<canvas*>(p)->selection_state.mask_selection = 0;
  }
  auto* f = new (std::nothrow) Frisket;
  if (!f) return;
  // A null next marks a list head not yet set up, which has to be initialised before anything is
  // appended.
  if (!p->frisket_list.next) list_head_init(p->frisket_list);
  list_append(p->frisket_list, f->link);
  f->flags = kFrisketActive | kFrisketMarked;
  // Path points are 16.16 fixed point: a width of 100 becomes 6553600.
  const int32_t w = int32_t{p->width} << 16, h = int32_t{p->height} << 16;
  f->points = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
  // An index, not a count: the fifth point repeats the first to close the path.
  f->last_point = 4;
  compute_frisket_bounds(f);
  give_default_frisket_name(f);
  rasterize_friskets_into_mask(p, p->frisket_list, &p->mask_bounds);
  p->frisket_state = 1;
}
