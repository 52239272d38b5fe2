/*
 * Strokes the mosaic's tile outlines over an edit area's window with an XOR pen, converting points
 * from document to window coordinates. The shown flag is shared state that callers read and set;
 * drawing does not consult it, so they decide when to draw.
 */
#include "effects/mosaic_outlines.h"

#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
#include "effects/tile_outlines/tile_outline.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kPenModeXor = 10;

}  // namespace

uint8_t& mosaic_outlines_shown() {
  static uint8_t shown = 0;
  return shown;
}

void draw_mosaic_outlines(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  TbxWindowRecord* w = area ? area->GetToolboxWindow() : nullptr;
  if (!c || !w || list_head_empty(c->mosaic_tiles)) return;
  // The pen mode belongs to the current port, so the pen is reset before the caller's port comes
  // back.
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->port);
  tbx_set_pen_mode(kPenModeXor);
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) {
    const MosaicTile* tile = mosaic_tile_from_link(n);
    const TileOutline* o = tile->outline;
    // Fewer than two points make no edge.
    if (!o || o->count < 2) continue;
    // Point n repeats point 0, so walking to it closes the outline.
    for (int16_t k = 0; k <= o->count; ++k) {
      ShortPoint at;
      area->DocFixedToWindowPoint(FixedPoint{o->points[k].h, o->points[k].v}, at);
      if (k == 0) tbx_move_pen_to(at.h, at.v);
      else tbx_draw_line_to(at.h, at.v);
    }
  }
  tbx_reset_pen();
  tbx_set_current_port(saved);
}
