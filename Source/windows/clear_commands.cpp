#include "windows/clear_commands.h"

#include "RarozOda/BLEventHandler.h"
#include "direzazida.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture_rects.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/commands/select_all.h"
#include "selection/select_none.h"

namespace {

constexpr int32_t kWholeFringe = 0x10000;  // 1.0 in 16.16

}  // namespace

void clear_canvas(canvas* c) {
  if (!c) return;
  if (c->brush_creator && c->brush_creator_handler) {
    c->brush_creator_handler->Clear();
    return;
  }
  select_all(1);
  if (c->wet_layer) c->wet_layer->DryAll(c, kWholeFringe);
  ShortRect all = c->selection_state.marquee;
  // The picture it had comes back with Undo: clearing a whole document must not be final.
  checkpoint_canvas_pixels(c, all, kClearCanvasUndo);
  fill_picture_rect(c, &all, c->paper_colour, false, false);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, all);
  select_none(c);
}
