/*
 * Fills the private clipboard from the current canvas and, for a cut, takes what was copied out of
 * the document. Both copies start with begin_clipboard_copy, which computes the operation area and
 * empties the clipboards, then build a new item, hand it to set_private_clipboard and finish with
 * note_clipboard_changed. The cut runs copy_selection first and edits the document only when that
 * returns true. The area travels through the canvas's operation_rect, which must be computed
 * before it is read. While a text layer is being edited, copy and cut go to the text functions
 * instead.
 */
#include "selection/clipboard/clipboard_commands.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "paint/paint_target.h"
#include "commands/menu_table.h"
#include "document/layers/composited_rows.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_controls.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/picture_rects.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/layer_moves.h"
#include "selection/operation_rect.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/pixels/selected_pixels.h"
#include "selection/floating/floating_commands.h"
#include "selection/private_clipboard.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_state.h"
#include "rip.h"
#include "tbx_scrap.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "document/tree/text_cruiser.h"
#include "commands/menu_state.h"

namespace {

constexpr uint32_t kTransparent = 0xFF000000;

// A span over 32767 wraps to a negative number: left -20000 and right 20000 give -25536. Callers
// therefore have to test for zero or less, as copy_merged does.
int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }


}  // namespace

void clip_copy_spans(int32_t& sx, int32_t& sy, int32_t& width, int32_t& height, int32_t& dx, int32_t& dy,
                     int32_t source_width, int32_t source_height, int32_t dest_width, int32_t dest_height) {
  // Trims one axis, destination first. With s 0, size 10, d -3, a source of 8 and a destination of
  // 5, the first step gives s 3, size 7, d 0; the destination then cuts size to 5, and 3 + 5 just
  // fits the source.
  auto axis = [](int32_t& s, int32_t& size, int32_t& d, int32_t source_extent, int32_t dest_extent) {
    if (d < 0) {
      s -= d;
      size += d;
      d = 0;
    }
    if (d + size > dest_extent) size = dest_extent - d;
    // Here d grows by as much as size shrinks, so d + size stays put and the destination limit
    // applied above still holds.
    if (s < 0) {
      d -= s;
      size += s;
      s = 0;
    }
    if (s + size > source_extent) size = source_extent - s;
  };
  axis(sx, width, dx, source_width, dest_width);
  axis(sy, height, dy, source_height, dest_height);
  // A block wholly outside either image leaves a negative size, which becomes 0 so that loops over
  // it do nothing.
  width = std::max(width, 0);
  height = std::max(height, 0);
}

void note_clipboard_changed() {
  clipboard_export_pending = 1;
  const TbxScrapRecord* info = tbx_scrap_info();
  // Without scrap information the remembered count is 0.
  system_clipboard_count = info ? info->scrapCount : 0;
  refresh_edit_command_sources();
}

bool begin_clipboard_copy(canvas* c, uint8_t* rectangular, uint8_t* has_layer, uint8_t* channel_flag,
                          uint8_t* whole_area, uint8_t* has_selection) {
  compute_operation_rect(c, rectangular, has_layer, channel_flag, whole_area, true);
  *has_selection = canvas_has_selection(c, rectangular) ? 1 : 0;
  // This test comes before the clears, so a copy with nothing to work on leaves both clipboards as
  // they were.
  if (!*has_selection && !*has_layer) return false;
  // A busy system clipboard only raises the alert; the copy into the private clipboard still goes
  // ahead.
  if (tbx_clear_scrap() == kScrapBusyStatus) error_alert(kAlertClipboardBusy);
  // The clear is a write of its own: left open, the system clipboard would stay held by this
  // program until some later write happened to close it.
  tbx_end_clipboard_access();
  set_private_clipboard(nullptr);
  return true;
}

bool copy_selection() {
  canvas* c = current_canvas;
  if (!c) return false;
  // While a text layer is edited its selected characters are what is copied.
  if (text_cruiser* text = text_layer_being_edited(c)) {
    text_edit_copy(text->text_record);
    return true;
  }
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0, has_selection = 0;
  if (!begin_clipboard_copy(c, &rectangular, &has_layer, &channel_flag, &whole_area, &has_selection)) return false;
  cruiser* current = has_layer ? c->current_layer : nullptr;
  // The cast gives null for a current layer that is not a picture, which sends it to the
  // whole-item branch below even when there is a selection.
  picture* source = current ? dynamic_cast<picture*>(current) : c;
  cruiser* k = nullptr;
  if (has_selection && source && is_pixel_layer_kind(source->kind)) {
    k = copy_selected_pixels(c, source, rectangular != 0);
    if (!k) return false;
  } else {
    // A group, shape or text layer is copied whole, as what it is.
    k = current ? duplicate_item(nullptr, current, nullptr) : nullptr;
    if (!k) {
      // A null item after the user has cancelled is not reported as a memory shortage.
      if (!check_user_abort()) error_alert(kOutOfMemoryAlert);
      return false;
    }
  }
  // The item is handed over here and not released by this function.
  set_private_clipboard(k);
  note_clipboard_changed();
  record_opcode(kCopyOpcode);
  return true;
}

bool copy_merged() {
  canvas* c = current_canvas;
  if (!c) return false;
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0, has_selection = 0;
  if (!begin_clipboard_copy(c, &rectangular, &has_layer, &channel_flag, &whole_area, &has_selection)) return false;
  const ShortRect r = c->operation_rect;
  const int16_t w = width_of(r), h = height_of(r);
  if (w <= 0 || h <= 0) return false;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // Height comes before width in this call.
  layer* k = create_layer(h, w, kTransparent);
  if (!k) {
    error_alert(kAlertNoLayerMemory);
    return false;
  }
  k->kind = c->kind;
  k->bounds = r;
  // With the origin at the rectangle's corner, the layer's own pixel 0, 0 lies at the top left of
  // its bounds, which is where the loop below starts writing.
  k->origin_h = r.left;
  k->origin_v = r.top;
  k->attributes.mask_enabled = 1;
  k->attributes.mask_inverted = 0;
  k->attributes.opacity = 0xFFFF;
  const uint8_t canvas_hidden = (c->flags & 0x40) != 0;
  IPictureDatabase* to = k->plane_database(plane_colour);
  // y runs in canvas coordinates. For a rectangle from left 10, top 20 on a canvas with origin 0,
  // the first pass reads row 20 from column 10 and writes row 0, column 0.
  for (int16_t y = r.top; y < r.bottom; ++y) {
    get_composited_row(c, static_cast<int16_t>(y - c->origin_v), static_cast<int16_t>(r.left - c->origin_h), w,
                       row.data(), 0, canvas_hidden, 0);
    to->pb_put(static_cast<int16_t>(y - r.top), 0, w, row.data());
  }
  k->resolution = c->resolution;
  std::copy(std::begin(c->resolution_units), std::end(c->resolution_units), std::begin(k->size_units));
  set_private_clipboard(k);
  note_clipboard_changed();
  return true;
}

void cut_selection() {
  canvas* c = current_canvas;
  if (!c) return;
  if (text_cruiser* text = text_layer_being_edited(c)) {
    text_edit_cut(text->text_record);
    update_menu_state();
    return;
  }
  // Keeps copy_selection from recording a copy of its own, so a session holds one cut. The text
  // branch above returns earlier and has nothing to restore.
  const uint8_t saved = suspend_recording();
  uint8_t rectangular = 0, has_layer = 0, channel_flag = 0, whole_area = 0;
  compute_operation_rect(c, &rectangular, &has_layer, &channel_flag, &whole_area, true);
  const bool has_selection = canvas_has_selection(c, nullptr);
  cruiser* l = c->current_layer;
  // Taken by value, since copy_selection computes the canvas's rectangle again while this one is
  // still needed for the redraws at the end.
  const ShortRect area = c->operation_rect;
  // Noted before any edit, so that the undo record this cut makes can be told from older ones when
  // the selection is dropped.
  const uint32_t undo_order = newest_undo_order(c);
  bool cut = false;
  // The branches depend on where the pixels live. An image layer without a selection matches none
  // of them, so cut stays false and nothing is copied or recorded.
  if (has_selection && !has_layer) {
    if (copy_selection()) {
      // The checkpoint must precede the clearing, because undo needs the pixels as they were.
      checkpoint_canvas_pixels(c, area, kCutOpcode);
      clear_selected_part(c, area, c->paper_colour, false, false, rectangular != 0, true);
      end_undo_checkpoint();
      cut = true;
    }
  } else if (has_selection && l && l->kind == kind_image_layer) {
    auto* target = static_cast<layer*>(l);
    if (copy_selection()) {
      ShortRect r = target->op_rect_local;
      checkpoint_layer_rect(c, &r, false, kCutOpcode);
      // With transparency preserved the area is filled with paper colour and the layer keeps its
      // bounds; otherwise it becomes transparent and the bounds are worked out again.
      if (layer_preserve_transparency) {
        clear_selected_part(target, r, c->paper_colour, false, false, rectangular != 0, true);
      } else {
        clear_selected_part(target, r, kClearedTransparent, true, true, rectangular != 0, true);
        update_layer_bounds(target, false);
      }
      end_undo_checkpoint();
      cut = true;
    }
  } else if (l && (l->kind == kind_watercolour_layer || l->kind == kind_liquid_ink_layer)) {
    // These two kinds are erased with or without a selection, and a selection stays in force
    // afterwards.
    auto* target = static_cast<layer*>(l);
    if (copy_selection()) {
      ShortRect r = target->op_rect_local;
      checkpoint_layer_rect(c, &r, false, kCutOpcode);
      erase_selected_area(target, r, kClearedTransparent, true, true);
      end_undo_checkpoint();
      update_layer_bounds(target, false);
      update_canvas_area(c, area);
      set_document_changed(c->document_changed, true);
      cut = true;
    }
  } else if (has_layer && l && l->kind != kind_image_layer) {
    if (copy_selection()) {
      update_layer_area(c, l);
      remove_layer(c, l, true);
      set_document_changed(c->document_changed, true);
      deselect_layers(c, false);
      rebuild_channels_list();
      refresh_layer_controls(true);
      cut = true;
    }
  }
  // Dropping the selection joins the cut's own undo record, so one undo can bring back both pixels
  // and selection.
  if (cut && has_selection && (!l || l->kind == kind_image_layer)) {
    set_document_changed(c->document_changed, true);
    select_none_with_step(c, undo_record_taken_after(c, undo_order));
    update_canvas_area(c, area);
  }
  // Recording has to be restored before the cut's opcode is written below.
  set_recording_suspended(saved);
  update_menu_state();
  if (cut) record_opcode(kCutOpcode);
  refresh_edit_command_sources();
}
