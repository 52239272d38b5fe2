#include "selection/selection_drag.h"

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/session_script.h"
#include "selection/layer_moves.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

namespace {

constexpr int16_t kFloatMoveOpcode = 32;

// "float_move_delta": the horizontal then the vertical offset.
void record_float_move_delta(int16_t dh, int16_t dv) {
  const ScriptRecordHeader header{kFloatMoveOpcode, 0, 12};
  const int16_t words[2] = {dh, dv};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(words, sizeof words, kScriptWords);
}

}  // namespace

int32_t drag_selection(Vantyr::Brisal::Tools::DocMousePoint point, bool copy, int32_t, int32_t) {
  (void)copy;  // copies of layers are made by the layer commands; the drag moves what is there
  canvas* c = point.doc;
  if (!c || !point.view || !c->current_layer || c->current_layer == c) return 0;
  cruiser* item = c->current_layer;
  const ShortPoint start = point.view->WindowPointToDoc(press_window_point(point));
  follow_view_drag(point, [&](ShortPoint at, bool) {
    const ShortPoint now = point.view->WindowPointToDoc(at);
    drag_offset_h = static_cast<int16_t>(now.h - start.h);
    drag_offset_v = static_cast<int16_t>(now.v - start.v);
  });
  layer_move_offset[0] = drag_offset_h;
  layer_move_offset[1] = drag_offset_v;
  drag_offset_h = drag_offset_v = 0;
  if (layer_move_offset[0] || layer_move_offset[1]) {
    // One undo step that moves the layer back by the same offset.
    begin_layer_list_undo(kFloatMoveOpcode, c);
    note_layer_offset(item, layer_move_offset[0], layer_move_offset[1]);
    translate_layer_by_drag(item);
    record_float_move_delta(layer_move_offset[0], layer_move_offset[1]);
  }
  layer_move_offset[0] = layer_move_offset[1] = 0;
  return 0;
}
