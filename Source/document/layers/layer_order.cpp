#include "document/layers/layer_order.h"

#include "document/layers/dynamic_layers.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/session_script.h"

namespace {
constexpr int16_t kSubCodeFront = 1;
}

void bring_current_layer_to_front() {
  canvas* c = current_canvas;
  cruiser* item = c ? c->current_layer : nullptr;
  if (!item) return;
  auto* parent = dynamic_cast<cruiser_group*>(find_layer_parent_group(*c, item));
  if (!parent) return;
  if (begin_undo_record(c, undo_layer_order, kOpBringToFront, false)) {
    if (UndoRecord* r = newest_undo_record(c)) {
      r->first_object = item;
      r->previous_node = item->link.prev;
    }
  }
  list_unlink(item->link);
  list_append(parent->children, item->link);
  update_canvas_rect(c, item, nullptr, true, true);
  refresh_layers_palette();
  const ScriptRecordHeader h{kOpBringToFront, kSubCodeFront, 8};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
}
