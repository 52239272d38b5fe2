/*
 * Carries out Clear and Delete on masks, layers and the bare canvas, and handles their script
 * command. clear_selection_contents computes the operation rectangle first, then one chain of
 * tests picks what is emptied or removed, with recording suspended meanwhile. The mask and pixel
 * paths checkpoint before they write and drop the selection only afterwards, since the mask clear
 * still reads it. Recording is a separate step: delete_command calls record_delete itself after
 * playing. clear_canvas stands apart from that chain and works on the whole marquee.
 */
#include "windows/clear_commands.h"

#include <vector>

#include "PicDB/picture_database.h"
#include "RarozOda/BLEventHandler.h"
#include "paint/paint_target.h"
#include "commands/menu_table.h"
#include "direzazida.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_controls.h"
#include "document/tree/CanvasSelectionState.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/picture_rects.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/commands/select_all.h"
#include "selection/commands/selection_records.h"
#include "selection/masks/edited_mask.h"
#include "selection/operation_rect.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/select_none.h"
#include "selection/selection_state.h"
#include "windows/document_commands.h"
#include "app/dialogs/alerts.h"
#include "document/undo/tile_loss_watch.h"

namespace {

constexpr int32_t kWholeFringe = 0x10000;  // 1.0 in 16.16
constexpr uint8_t kUnselected = 255;

// Empties the mask over area (canvas coordinates), weighed by the canvas's selection unless the
// area is a plain rectangle.
void clear_mask_area(canvas* c, const EditedMask& m, const ShortRect& area, bool rectangular) {
  IPictureDatabase* db = m.object.channel->mask_plane.database();
  IPictureDatabase* selection = c->planes[0].database();
  if (!db || !db->IsValid()) return;
  const int16_t w = static_cast<int16_t>(area.right - area.left);
  // A negative width would turn into a huge vector size, so it stops here; an empty height merely
  // skips the loop.
  if (w <= 0) return;
  std::vector<uint32_t> values(static_cast<size_t>(w)), mask(static_cast<size_t>(w));
  for (int16_t y = area.top; y < area.bottom; ++y) {
    // The mask plane has its own origin, while the selection is read at canvas coordinates: with
    // offset_v 10, canvas row 25 is mask row 15.
    const auto row = static_cast<int16_t>(y - m.offset_v), column = static_cast<int16_t>(area.left - m.offset_h);
    db->pb_get_mask(row, column, w, values.data(), 0, false);
    if (!rectangular && selection) selection->pb_get(y, area.left, w, mask.data());
    for (int16_t i = 0; i < w; ++i) {
      // The selection byte is the top byte of the canvas word. With nothing to weigh by, s is 0
      // and the pixel takes m.empty outright.
      const uint8_t s = rectangular || !selection ? 0 : static_cast<uint8_t>(mask[i] >> 24);
      values[i] = cleared_mask_value(static_cast<uint8_t>(values[i] & 0xFF), m.empty, s);
    }
    db->pb_put_mask(row, column, w, values.data(), 0, false);
  }
}

// Checkpoint and clear get the same area, so the undo record is asked to cover each pixel the
// clear writes.
void clear_edited_mask(canvas* c, EditedMask& m, const ShortRect& operation, bool rectangular) {
  const ShortRect area = edited_mask_area(c, m, operation);
  checkpoint_edited_mask(c, m, area, kClearMaskUndo);
  clear_mask_area(c, m, area, rectangular);
  end_undo_checkpoint();
}

// delete_current_layer takes no canvas, so a request for a document other than the current one is
// dropped.
void delete_selected_layers(canvas* c) {
  if (c != current_canvas) return;
  delete_current_layer(1);
}

// undo_order: the newest undo record's order before the clear made its own.
void finish_clear(canvas* c, const ShortRect& area, uint32_t undo_order) {
  // The order noted before the clear shows whether the clear made an undo record, and the deselect
  // is told so. It runs before the checkpoint is closed below.
  select_none_with_step(c, undo_record_taken_after(c, undo_order));
  update_canvas_area(c, area);
  set_document_changed(c->document_changed, true);
  end_undo_checkpoint();
  rebuild_channels_list();
  refresh_layer_controls(true);
}

}  // namespace

uint8_t cleared_mask_value(uint8_t old_value, uint8_t fill, uint8_t s) {
  // Adding 127 rounds to nearest. With old_value 200, fill 0 and s 128 the sum is 25600 + 127, and
  // dividing by 255 gives 100; s 0 gives fill exactly and s 255 gives old_value exactly.
  return static_cast<uint8_t>((uint32_t{fill} * (kUnselected - s) + uint32_t{old_value} * s + 127) / kUnselected);
}

void clear_selection_contents(canvas* c, int16_t from_button, int16_t legacy) {
  if (!c) return;
  const uint8_t saved = suspend_recording();
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0;
  compute_operation_rect(c, &rectangular, &has_layer, &channel_flag, &whole_area, true);
  cruiser* current = c->current_layer;
  EditedMask mask;
  const bool mask_row = edited_mask(c, &mask);
  uint8_t is_rectangle = 0;
  const bool has_selection = canvas_has_selection(c, &is_rectangle);
  const bool plain_rectangle = rectangular != 0 || !has_selection;
  // Has to be read before any branch checkpoints, or the clear's own record could not be told from
  // earlier ones.
  const uint32_t undo_order = newest_undo_order(c);
  // The button does nothing without a current layer, whereas a legacy delete without one goes on
  // to the tests below.
  if ((legacy && current) || from_button) {
    if (current) delete_selected_layers(c);
  } else if (mask_row && mask.object.type != 4) {
    // Needs no selection: without one, plain_rectangle is true and the mask is cleared unweighed.
    // Masks of type 4 are left to the later branches.
    clear_edited_mask(c, mask, c->operation_rect, plain_rectangle);
    select_none_with_step(c, undo_record_taken_after(c, undo_order));
    update_canvas_area(c, c->operation_rect);
    set_document_changed(c->document_changed, true);
  } else if (has_selection && current && is_pixel_layer_kind(current->kind)) {
    // The pixel-kind test just above is what permits this cast.
    auto* target = static_cast<layer*>(current);
    if (mask_row && target->layer_mask == mask.object.channel) {
      clear_edited_mask(c, mask, c->operation_rect, plain_rectangle);
      update_layer_bounds(target, true);
    } else {
      ShortRect local = target->op_rect_local;
      checkpoint_layer_rect(c, &local, false, kDeleteOpcode);
      // Preserving transparency paints the paper colour and leaves the layer's bounds alone;
      // otherwise pixels become transparent, so the bounds are worked out again.
      if (layer_preserve_transparency) {
        clear_selected_part(target, local, c->paper_colour, false, false, plain_rectangle, false);
      } else {
        clear_selected_part(target, local, kClearedTransparent, true, true, plain_rectangle, false);
        update_layer_bounds(target, false);
      }
    }
    finish_clear(c, c->operation_rect, undo_order);
  } else if (has_selection && !current) {
    const ShortRect area = c->operation_rect;
    checkpoint_canvas_pixels(c, area, kDeleteOpcode);
    clear_selected_part(c, area, c->paper_colour, false, false, plain_rectangle, false);
    finish_clear(c, area, undo_order);
  } else if (current) {
    // No selection, or a layer that is not pixels: the selected layers go.
    delete_selected_layers(c);
  }
  // The branches above all come through here without returning early, so the caller's recording
  // state is restored.
  set_recording_suspended(saved);
  update_menu_state();
}

void record_delete(int16_t from_button) {
  // The record is the header alone, with no payload; the sub-code tells the button from the plain
  // command.
  const ScriptRecordHeader header{kDeleteOpcode, static_cast<int16_t>(from_button ? 1 : 0), kDeleteRecordLength};
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
}

bool delete_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_expect_end_of_line(cursor)) return false;
      // The cursor's own session takes precedence over the one passed in.
      session_put_opcode_sub(cursor->session ? cursor->session : session, kDeleteOpcode,
                             script_keyword_extra() ? 1 : 0);
      return true;
    }
    case kScriptPrint:
      script_print_line(header && (header->sub_code & 1) ? "delete_btn\n" : "delete\n");
      return true;
    case kScriptPlay: {
      const auto* node = static_cast<const PlaybackNode*>(argument);
      const int16_t from_button = header && (header->sub_code & 1) ? 1 : 0;
      // A node without a script version counts as a current script, not an old one.
      const bool old_script = node && node->has_script_version && node->script_version < kSelNoneScriptVersion;
      if (old_script) clear_selection_contents(current_canvas, 0, 1);
      else clear_selection_contents(current_canvas, from_button, 0);
      record_delete(from_button);
      return true;
    }
    default:
      return true;
  }
}

void clear_canvas(canvas* c) {
  if (!c) return;
  // A brush creator canvas with a handler is cleared by that handler, with no checkpoint or
  // selection change here.
  if (c->brush_creator && c->brush_creator_handler) {
    c->brush_creator_handler->Clear();
    return;
  }
  // The wet paint goes into the pixels first, so that Undo brings it back with them. Paint the
  // tile engine could not dry whole stays as it is, dried part and wet part, and nothing is
  // cleared.
  if (c->wet_layer && !c->wet_layer->DryAll(c, kWholeFringe)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  select_all(1);
  // Read after select_all, which sets the marquee, and copied so that the fill and the update use
  // the same rectangle.
  ShortRect all = c->selection_state.marquee;
  // The picture it had comes back with Undo: clearing a whole document must not be final.
  checkpoint_canvas_pixels(c, all, kClearCanvasUndo);
  fill_picture_rect(c, &all, c->paper_colour, false, false);
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  update_canvas_area(c, all);
  select_none(c);
}
