#include "selection/pixels/clear_selection.h"

#include "paint/paint_target.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/picture_rects.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/session_script.h"
#include "selection/layer_moves.h"
#include "selection/operation_rect.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "windows/BrslEditArea.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "document/tree/text_cruiser.h"
#include "commands/menu_state.h"

void clear_selection(BrslEditArea* area, bool interactive) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  if (text_cruiser* text = text_layer_being_edited(c)) {
    text->text_record->clear_selection();
    update_menu_state();
    return;
  }
  const uint8_t saved = suspend_recording();
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0;
  compute_operation_rect(c, &rectangular, &has_layer, &channel_flag, &whole_area, true);
  const bool has_selection = canvas_has_selection(c, &rectangular);
  const ShortRect sel = c->operation_rect;
  cruiser* l = c->current_layer;
  bool record = false;
  if (has_selection && !has_layer) {
    if (interactive) checkpoint_canvas_pixels(c, sel, kClearOpcode);
    clear_selected_part(c, sel, c->paper_colour, false, false, rectangular != 0, true);
    if (interactive) end_undo_checkpoint();
    update_canvas_area(c, sel);
    set_document_changed(c->document_changed, true);
  } else if (has_selection && l && is_pixel_layer_kind(l->kind)) {
    auto* target = static_cast<layer*>(l);
    ShortRect local = target->operation_rect_local;
    if (interactive) checkpoint_layer_rect(c, &local, false, kClearOpcode);
    if (layer_preserve_transparency && l->kind == kind_image_layer) {
      clear_selected_part(target, local, c->paper_colour, false, false, rectangular != 0, true);
    } else {
      clear_selected_part(target, local, kClearedTransparent, true, true, rectangular != 0, true);
      update_layer_bounds(target, false);
    }
    if (interactive) end_undo_checkpoint();
    update_canvas_area(c, sel);
    set_document_changed(c->document_changed, true);
    record = true;
  } else if (l && l->kind != kind_image_layer && !is_pixel_layer_kind(l->kind)) {
    // A group, shape, text or dynamic layer goes as a whole.
    update_layer_area(c, l);
    begin_layer_list_undo(kClearOpcode, c);
    remove_layer_with_undo(l, find_layer_parent_group(*c, l));
    deselect_layers(c, false);
    set_document_changed(c->document_changed, true);
    record = true;
  } else {
    update_layer_area(c, l ? l : c);
    record = true;
  }
  set_recording_suspended(saved);
  update_menu_state();
  if (record && interactive) record_opcode(kClearOpcode);
}
