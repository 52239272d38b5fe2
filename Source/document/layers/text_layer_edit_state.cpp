/*
 * Both functions that take a canvas resolve its current layer to a text layer with a record and
 * change nothing when there is none. A tool change either restarts the caret's blink or hides the
 * caret and hands the canvas to the discard, which looks the layer up again for itself.
 */
#include "document/layers/text_layer_edit_state.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "selection/floating/floating_commands.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "text/text_tool_clicks.h"
#include "tbx_event.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/clear_commands.h"

namespace {

text_cruiser* current_text_layer(canvas* c) {
  if (!c || !c->current_layer || c->current_layer->kind != kind_text) return nullptr;
  auto* text = dynamic_cast<text_cruiser*>(c->current_layer);
  return text && text->text_record ? text : nullptr;
}

}  // namespace

bool is_text_editing_tool(int16_t tool_id) {
  namespace T = Vantyr::Brisal::Tools;
  return tool_id == T::kTextTool || tool_id == T::kShapeSelectionTool || tool_id == T::kAddPointTool || tool_id == T::kRemovePointTool;
}

void discard_empty_text_layer_quietly(canvas* c) {
  text_cruiser* text = current_text_layer(c);
  if (!text || !text_is_empty(text)) return;
  // The undo path needs both tests: undoing when the newest step is anything but a text layer
  // creation would take back some other edit.
  if (c == current_canvas && is_newest_undo_operation(undo_layer_list, kTextLayerCreationOperation)) {
    // Chosen while the layer is still in the tree, since the undo takes it out.
    cruiser* next = previous_layer_after_removal(text);
    undo_last_operation(true);
    c->set_current_layer(next);
    return;
  }
  clear_selection_contents(c, 1, 0);
}

void refresh_text_layer_edit_state(canvas* c) {
  text_cruiser* text = current_text_layer(c);
  if (!text) return;
  TextRecord& record = *text->text_record;
  if (is_text_editing_tool(current_tool_id())) {
    if (record.placement) record.placement->RestartCaretBlink(tbx_ticks_since_start());
    return;
  }
  if (record.placement) record.placement->caret_visible = 0;
  discard_empty_text_layer_quietly(c);
}
