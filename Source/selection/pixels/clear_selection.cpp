#include "selection/pixels/clear_selection.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "selection/masks/mask_clearing.h"
#include "selection/masks/mask_edits.h"
#include "selection/pixels/layer_pixel_rects.h"
#include "tbx_rect.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/MaskChannel.h"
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
#include "document/layers/layer_controls.h"
#include "selection/channel_list.h"
#include "selection/friskets/frisket_clearing.h"
#include "shapes/handle_changes.h"
#include "shapes/point_deletion.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/clear_commands.h"

namespace {

// A mask row of the channel list is what the user works on: the whole mask is emptied whatever
// the selection, and the pixels stay. The mask is a channel of the document, so the clear can be
// undone even though it is not recorded.
void clear_shown_mask(canvas* c, const ChannelEntry* shown, EditedMask& mask, bool interactive) {
  const ShortRect whole{0, 0, c->height, c->width};
  // A layer mask takes the layer's pixel coordinates and covers the layer, which may reach
  // beyond the canvas.
  const auto* owner = dynamic_cast<const picture*>(shown->owner);
  const bool layer_mask = shown->kind == kChannelEntryLayerMask && owner;
  const ShortRect area = layer_mask ? ShortRect{0, 0, owner->height, owner->width} : whole;
  const ShortRect in_canvas = layer_mask ? mask_bounds_in_canvas(*shown->mask) : whole;
  if (interactive) checkpoint_edited_mask(c, mask, edited_mask_area(c, mask, in_canvas), kClearOpcode);
  clear_channel_rect(shown, area);
  if (interactive) end_undo_checkpoint();
  update_canvas_area(c, in_canvas);
  set_document_changed(c->document_changed, true);
}

// On a shape layer Clear means what the current tool works on: the selected points for the
// point tools; for the drawing tools the last point of the path being drawn, so that repeated
// Clears step back along it, and the selected points when there is no such point; the marked
// friskets or the mask selection for the path adjuster, and the layer itself for any other tool.
// Recording is held off by the caller, so none of these writes a record of its own.
void clear_shape_layer(BrslEditArea* area, canvas* c) {
  namespace T = Vantyr::Brisal::Tools;
  const int16_t tool = current_tool_id();
  switch (tool) {
    case T::kLassoTool:
    case T::kPenTool:
    case T::kQuickCurveTool:
      if (!remove_last_shape_point(area)) delete_selected_points(1);
      break;
    case T::kShapeSelectionTool:
    case T::kShapeSelectionWholeTool:
      delete_selected_points(1);
      break;
    case T::kSelectionAdjusterTool:
      clear_friskets_now();
      break;
    default:
      clear_selection_contents(c, 0, 0);
      if (tool == T::kTextTool) {
        rebuild_channels_list();
        refresh_layer_controls(false);
      }
      break;
  }
}

}  // namespace

void clear_selection(BrslEditArea* area, bool interactive) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  if (text_cruiser* text = text_layer_being_edited(c)) {
    text_edit_clear(text->text_record);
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
  EditedMask mask;
  const ChannelEntry* shown = c->current_channel;
  if (shown && shown->kind >= kChannelEntryCanvasMask && edited_mask_of(shown, &mask)) {
    clear_shown_mask(c, shown, mask, interactive);
  } else if (has_selection && !has_layer) {
    if (interactive) checkpoint_canvas_pixels(c, sel, kClearOpcode);
    clear_selected_part(c, sel, c->paper_colour, false, false, rectangular != 0, true);
    if (interactive) end_undo_checkpoint();
    update_canvas_area(c, sel);
    set_document_changed(c->document_changed, true);
  } else if (has_selection && l && is_pixel_layer_kind(l->kind)) {
    auto* target = static_cast<layer*>(l);
    ShortRect local = target->op_rect_local;
    const ChannelEntry* shown = c->current_channel;
    if (shown && shown->kind == kChannelEntryLayer) {
      // The layer's transparency row of the channel list: only the transparency is cleared.
      if (interactive) checkpoint_layer_rect(c, &local, true, kClearOpcode);
      if (rectangular)
        reset_transparency_rect(target, local, true);
      else
        erase_selection_from_layer(target, local, true);
      update_layer_bounds(target, false);
    } else if (layer_preserve_transparency && l->kind == kind_image_layer) {
      if (interactive) checkpoint_layer_rect(c, &local, false, kClearOpcode);
      clear_selected_part(target, local, c->paper_colour, false, false, rectangular != 0, true);
    } else {
      if (interactive) checkpoint_layer_rect(c, &local, false, kClearOpcode);
      clear_selected_part(target, local, kClearedTransparent, true, true, rectangular != 0, true);
      update_layer_bounds(target, false);
    }
    if (interactive) end_undo_checkpoint();
    update_canvas_area(c, sel);
    set_document_changed(c->document_changed, true);
    record = true;
  } else {
    update_layer_area(c, l ? l : c);
    if (l && l->kind == kind_shape) clear_shape_layer(area, c);
    record = true;
  }
  set_recording_suspended(saved);
  update_menu_state();
  if (record && interactive) record_opcode(kClearOpcode);
}

void reset_transparency_rect(picture* p, ShortRect rect, bool show_progress) {
  if (!p) return;
  const ShortRect whole{0, 0, p->height, p->width};
  if (!tbx_intersect_rect(&rect, &whole, &rect) || tbx_rect_is_empty(&rect)) return;
  IPictureDatabase* db = p->plane_database(plane_colour);
  if (!db) return;
  const auto w = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  set_cursor_by_id(kBusyCursor, 0);
  if (show_progress) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kErrorMessageList, kEraseProgressTitle);
    begin_progress(title);
  }
  const int32_t rows = rect.bottom - rect.top;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    db->pb_get(y, rect.left, w, row.data());
    for (uint32_t& v : row) v |= 0xFF000000u;
    db->pb_put(y, rect.left, w, row.data());
    if (show_progress) set_progress_fraction(static_cast<float>(y - rect.top + 1) / static_cast<float>(rows), false);
  }
  if (show_progress) end_progress();
}
