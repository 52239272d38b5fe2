#include "effects/mosaic_outlines.h"

#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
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
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->port);
  tbx_set_pen_mode(kPenModeXor);
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) {
    const MosaicTile* tile = mosaic_tile_from_link(n);
    if (!tile->data) continue;
    const LongRect& b = tile->data->bounds;
    FixedPoint corners[4] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}};
    ShortPoint at[4];
    for (int i = 0; i < 4; ++i) area->DocFixedToWindowPoint(corners[i], at[i]);
    tbx_move_pen_to(at[3].h, at[3].v);
    for (const ShortPoint& p : at) tbx_draw_line_to(p.h, p.v);
  }
  tbx_reset_pen();
  tbx_set_current_port(saved);
}
