/*
 * Copies the selected layers of the current canvas and hands the layer selection over to the
 * copies. A menu call or the script handler enters duplicate_selected_layers, which clears the
 * stop state, opens one undo step and lets the selected-layer walk call duplicate_layer_in_place.
 * That step makes a copy, links it beside its source and notes the insertion for undo. After the
 * walk, a user abort takes the whole step back; otherwise the document is marked changed, the
 * layer displays are refreshed and the opcode is recorded.
 */
#include "selection/floating/duplicate_layers.h"
#include "paint/digital_wet_paint.h"
#include "selection/selection_drag.h"

#include <new>

#include "app/dialogs/dialog_items.h"
#include "app/values/circular_lists.h"
#include "app/graphics/cursor_registry.h"
#include "direzazida.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/shape_sel.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

// The walk's callback returns nothing, so this flag carries a failure from one layer to the next.
// Whoever starts a run over duplicate_layer_in_place has to clear it first.
uint8_t duplicate_stopped = 0;

// The caller must have opened a layer-list undo step, because this step only adds an insertion
// note to it. Until the copy is linked it belongs to this function, and the early exits release
// it.
void duplicate_layer_in_place(cruiser* item) {
  if (!item || user_abort_requested || duplicate_stopped) return;
  cruiser* copy = duplicate_item(nullptr, item, &item->bounds);
  if (copy && item->kind == kind_image_layer) {
    auto* source = dynamic_cast<layer*>(item);
    auto* made = dynamic_cast<layer*>(copy);
    // The copy's wet paint is a state of its own, not the source's.
    if (source && made && source->wet_layer && !made->wet_layer)
      made->wet_layer = new (std::nothrow) DirezazIda(made, kWetPaintSetting, false);
  }
  // An abort can arrive while duplicate_item is working, so the flag is read again even when a
  // copy came back.
  if (user_abort_requested || !copy) {
    if (copy) release_cruiser(copy);
    duplicate_stopped = 1;
    return;
  }
  // Without a canvas the copy has no list to join. duplicate_stopped is left alone here, so the
  // next layer is still tried.
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) {
    release_cruiser(copy);
    return;
  }
  // From here the copy belongs to the layer list, and no path below releases it.
  list_insert_front(&item->link, &copy->link);
  note_layer_inserted_undo(copy, nullptr, c);
  update_canvas_rect(c, copy, nullptr, true, true);
  item->selected = 0;
  copy->selected = 1;
  // The copy takes the point selection over with the layer selection; left on the source too,
  // point commands would act on both.
  deselect_layer_points(item);
  // With A and B selected and B current, the copy of A just takes over the selected flag, while
  // the copy of B becomes current and gives the marquee its bounds.
  if (c->current_layer == item) {
    c->set_current_layer(copy);
    c->selection_state.marquee = copy->bounds;
  }
}

void duplicate_selected_layers() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  set_cursor_by_id(kBusyCursor, 0);
  duplicate_stopped = 0;
  // A stop left over from an earlier operation must not stop this one.
  clear_user_abort();
  // Opened before the walk so that the insertions of all copies fall into one step, which the
  // abort path can take back with a single undo.
  begin_layer_list_undo(kDuplicateLayersOpcode, c);
  for_each_selected_layer(duplicate_layer_in_place);
  // Leaving here skips the change flag and the record, so a run that was taken back is not played
  // again from a script.
  if (user_abort_requested) {
    undo_last_operation(true);
    return;
  }
  set_document_changed(c->document_changed, true);
  rebuild_channels_list();
  refresh_layer_controls(true);
  refresh_layer_list(c);
  record_duplicate_opcode();
}

// The record is a bare opcode, so parsing accepts nothing after the name. Playback acts on the
// layers selected at that moment, not on those selected when it was recorded.
bool floating_duplicate_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*,
                                          void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("floating_duplicate_selection", floating_duplicate_selection_command) == 0 &&
             register_script_opcode(kDuplicateLayersOpcode, floating_duplicate_selection_command,
                                    kOpcodeNeedsDocument | kOpcodeNeedsLayer) == 0;
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kDuplicateLayersOpcode);
      return true;
    case kScriptPrint:
      script_print_line("floating_duplicate_selection\n");
      return true;
    case kScriptPlay:
      duplicate_selected_layers();
      return true;
    default:
      return true;
  }
}
