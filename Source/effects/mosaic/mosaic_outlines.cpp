#include "effects/mosaic/mosaic_outlines.h"

#include "app/graphics/packed_colours.h"
#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
#include "effects/tile_outlines/tile_outline.h"
#include "selection/friskets/frisket_feedback.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kPenModeXor = 10;
constexpr uint32_t kSelectedRed = 0xFF0000;

// Point n repeats point 0, so walking to it closes the outline.
void trace(BrslEditArea* view, const TileOutline* o) {
  if (!o || o->count < 2) return;
  for (int16_t k = 0; k <= o->count; ++k) {
    ShortPoint at;
    view->DocFixedToWindowPoint(FixedPoint{o->points[k].h, o->points[k].v}, at);
    if (k == 0) tbx_move_pen_to(at.h, at.v);
    else tbx_draw_line_to(at.h, at.v);
  }
}

// Tiles reach past the part of the canvas in view (and edge tiles lie outside it): the outlines
// are kept off the window's scroll bars and rulers.
template <typename Fn>
void in_view(BrslEditArea* view, Fn fn) {
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || list_head_empty(c->mosaic_tiles)) return;
  FeedbackPort port(view);
  if (port.ready()) fn(*c);
}

}  // namespace

void draw_grout_outlines(BrslEditArea* view) {
  in_view(view, [view](canvas& c) {
    tbx_set_pen_mode(kPenModeXor);
    for (ListNode* n = c.mosaic_tiles.next; n != &c.mosaic_tiles; n = n->next)
      trace(view, mosaic_tile_from_link(n)->grout_outline);
  });
}

void draw_tile_outline(BrslEditArea* view, const MosaicTile* tile, bool selected) {
  if (!tile) return;
  in_view(view, [view, tile, selected](canvas& c) {
    set_fore_color_packed(selected ? kSelectedRed : c.paper_colour & 0x00FFFFFFu);
    trace(view, tile->outline);
    set_fore_color_packed(0);
  });
}

void draw_selected_tile_outlines(BrslEditArea* view) {
  in_view(view, [view](canvas& c) {
    set_fore_color_packed(kSelectedRed);
    for (ListNode* n = c.mosaic_tiles.next; n != &c.mosaic_tiles; n = n->next) {
      const MosaicTile* t = mosaic_tile_from_link(n);
      if (t->flags & kTileSelected) trace(view, t->outline);
    }
    set_fore_color_packed(0);
  });
}
