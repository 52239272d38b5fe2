/*
 * Carries out two script commands, one removing layers from the end of the current canvas's child
 * list and one adding a shape from raw data. Parsing turns script text into a binary record;
 * printing and playing both read that record back, so the fields must be read in the order the put
 * functions write them. Playing also writes the record again with a null session, then brings the
 * current layer, channel list, layer controls and menus up to date.
 */
#include "text/character_shape_commands.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "Tiles/tile_manager.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kShapeCountLabel = 106;
// Data go to and from the session in pieces of at most this many bytes.
constexpr int32_t kPiece = 32000;

// The cursor's own session wins; the one passed in serves only when the cursor has none.
ScriptSession* target_of(ScriptTextCursor* cursor, ScriptSession* session) {
  return cursor->session ? cursor->session : session;
}

// A block for the data, room made for it first; alert 11 without one.
TbxHandle data_block(int32_t size) {
  ITileManager::instance().memory_prep(size);
  // At least one byte is asked for, so a size of 0 still gives a block and null can only mean
  // failure.
  TbxHandle block = tbx_alloc_handle(std::max<int32_t>(size, 1));
  if (!block) error_alert(kOutOfMemoryAlert);
  return block;
}

void put_data(ScriptSession* session, const uint8_t* data, int32_t size) {
  // 70000 bytes go out as pieces of 32000, 32000 and 6000; get_data cuts the data at the same
  // places.
  for (int32_t at = 0; at < size; at += kPiece) put_or_record(session, data + at, std::min(kPiece, size - at), kScriptRaw);
}

bool get_data(ScriptSession* session, uint8_t* data, int32_t size) {
  for (int32_t at = 0; at < size; at += kPiece)
    if (session_get_bytes(session, data + at, std::min(kPiece, size - at), kScriptRaw) != kSessionDelivered) return false;
  return true;
}

void put_type_record(ScriptSession* session, const uint8_t* data, int32_t size) {
  // The length counts the 8 header bytes and the 4-byte size besides the data, so 100 data bytes
  // give 112. The check on reading subtracts the same 12.
  const ScriptRecordHeader h{kTypeTextCharacterOpcode, 0, size + 12};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &size, sizeof size, kScriptLongs);
  put_data(session, data, size);
}

void put_delete_record(ScriptSession* session, int16_t count) {
  const ScriptRecordHeader h{kDeleteTextCharacterOpcode, 0, 10};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &count, sizeof count, kScriptWords);
}

void refresh_after_layer_change() {
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
}

}  // namespace

bool delete_text_character_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t count = 0;
      if (!script_parse_short_arg(cursor, "n_shapes", &count, 0, 1) || !script_expect_end_of_line(cursor)) return false;
      put_delete_record(target_of(cursor, session), count);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      int16_t count = 0;
      if (!header || session_get_bytes(session, &count, sizeof count, kScriptWords) != kSessionDelivered) return false;
      if (mode == kScriptPrint) {
        char line[64];
        std::snprintf(line, sizeof line, "delete_text_character n_shapes %d\n", count);
        script_print_line(line);
        return true;
      }
      canvas* c = current_canvas;
      // The count has been read by now, so without a canvas the command succeeds with nothing
      // removed and nothing recorded.
      if (!c) return true;
      begin_layer_list_undo(kDeleteTextCharacterOpcode, c);
      // The removal stops when the stack is empty.
      for (int16_t i = 0; i < count && !list_head_empty(c->children); ++i) {
        // The list's prev link leads to its last child, so layers go from that end, one each
        // round.
        cruiser* top = cruiser::from_link(c->children.prev);
        // The area is refreshed while the layer is still in the list and its bounds can be read.
        if (auto* s = dynamic_cast<shape*>(top)) refresh_layer_object_view(s);
        else update_canvas_area(c, top->bounds);
        // Cleared before the removal so that the canvas does not keep pointing at a layer that has
        // left its list.
        if (c->current_layer == top) c->set_current_layer(nullptr);
        remove_layer_with_undo(top, nullptr);
      }
      end_undo_checkpoint();
      // The count asked for is recorded, not the number removed: 5 on a canvas with 3 layers is
      // written as 5, and playing it again stops at the empty list in the same way.
      put_delete_record(nullptr, count);
      make_first_selected_layer_current();
      refresh_after_layer_change();
      return true;
    }
    case kScriptDescribe:
      describe_script_short_param(kShapeCountLabel, session_tell(session), 0, 1);
      return true;
    default:
      return true;
  }
}

bool type_text_character_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int32_t size = 0;
      if (!script_parse_long_arg(cursor, "size", &size, 0, kCharacterShapeDataLimit)) return false;
      TbxHandle block = data_block(size);
      if (!block) return false;
      auto* data = reinterpret_cast<uint8_t*>(*block);
      // Both the data and the line end must read well before a record is put, so a malformed
      // command leaves none behind.
      const bool read = script_read_hex_lines(cursor, data, static_cast<size_t>(size)) && script_expect_end_of_line(cursor);
      if (read) put_type_record(target_of(cursor, session), data, size);
      tbx_free_handle(block);
      return read;
    }
    case kScriptPrint:
    case kScriptPlay: {
      int32_t size = 0;
      // The size comes from the record, so it is checked before it sets an allocation: a record of
      // length 112 can claim at most 100 data bytes.
      if (!header || session_get_bytes(session, &size, sizeof size, kScriptLongs) != kSessionDelivered || size < 0 ||
          size > kCharacterShapeDataLimit || size > header->length - 12)
        return false;
      TbxHandle block = data_block(size);
      if (!block) return false;
      auto* data = reinterpret_cast<uint8_t*>(*block);
      if (!get_data(session, data, size)) {
        tbx_free_handle(block);
        return false;
      }
      if (mode == kScriptPrint) {
        char line[64];
        std::snprintf(line, sizeof line, "type_text_character size %ld\n", static_cast<long>(size));
        script_print_line(line);
        script_print_hex_lines(data, static_cast<size_t>(size));
        tbx_free_handle(block);
        return true;
      }
      // Written while data still points into the block, since the resize below may move it. The
      // record is therefore put even when no shape can be made afterwards.
      put_type_record(nullptr, data, size);
      canvas* c = current_canvas;
      bool made = false;
      if (c) {
        tbx_set_handle_size(block, size);
        // Only a result of exactly 1 counts as made, and empty data is never handed to the reader.
        made = size > 0 && shapes_from_handle(block, c->children, [](shape* s) {
          s->tree_level = 1;
          make_layer_current_in_front_canvas(s);
        }) == 1;
      }
      tbx_free_handle(block);
      if (!made) return false;
      // Reached only with a canvas, because made stays false without one. The last child becomes
      // current, the same end that the delete command takes from.
      c->set_current_layer(list_head_empty(c->children) ? nullptr : cruiser::from_link(c->children.prev));
      c->invalidate_window();
      refresh_after_layer_change();
      return true;
    }
    default:
      return true;
  }
}
