/*
 * Moves the selected layers by an offset and connects that move to session scripts.
 * float_move_command serves both spellings of the command through one handler: it parses text into
 * a record, prints a record as text, or plays it. Playing turns either form into an offset for
 * move_selected_layers, which moves the layers, makes the undo step, refreshes the display and
 * then records the move as a delta.
 */
#include "selection/selection_drag.h"

#include <cstdio>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/selected_items.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "scripts/session_script.h"
#include "selection/layer_moves.h"
#include "selection/floating/duplicate_layers.h"
#include "commands/menu_table.h"
#include "document/layers/layer_controls.h"
#include "document/layers/selected_layers.h"
#include "document/tree/document_changes.h"
#include "selection/channel_list.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kFloatMoveOpcode = 32;

// Moves every selected layer (or the current one) by the offset with one undo step and records
// the move.
void move_selected_layers(canvas* c, int16_t dh, int16_t dv) {
  std::vector<cruiser*> selected;
  collect_selected_items(*c, selected);
  // The canvas can be its own current layer; that does not count as a layer to move.
  const bool current_only = selected.empty() && c->current_layer && c->current_layer != c;
  // With nothing to move or a zero offset, neither an undo step nor a script record is made.
  if ((selected.empty() && !current_only) || (!dh && !dv)) return;
  // Moving only the current layer: it stands for the selection while it is moved.
  if (current_only) c->current_layer->selected = 1;
  // The bounds are walked and copied before the layers move, so that the place they leave can be
  // repainted afterwards.
  walk_selected_layers_bounds();
  const ShortRect old_area = selected_layers_window_bounds;
  {
    // The pause lasts for this block only; the single record at the end of the function is written
    // after it.
    LayerDragRecordingPaused quiet;
    // The callbacks are handed over without an offset, so it goes into these shared globals before
    // they run. Afterwards layer_move_offset returns to zero, while undo_move_offset keeps its
    // value.
    layer_move_offset[0] = undo_move_offset[0] = dh;
    layer_move_offset[1] = undo_move_offset[1] = dv;
    for_each_selected_layer(translate_layer_by_drag);
    begin_layer_list_undo(kFloatMoveOpcode, c);
    for_each_selected_layer(record_layer_move_offset);
    layer_move_offset[0] = layer_move_offset[1] = 0;
  }
  walk_selected_layers_bounds();
  for_each_selected_layer(recompute_parent_group_bounds);
  // Cleared only after the last walk over the selected layers, which would otherwise pass this
  // layer by.
  if (current_only) c->current_layer->selected = 0;
  if (!tbx_empty_rect(old_area)) c->invalidate_rect(old_area);
  rebuild_channels_list();
  refresh_layer_controls(true);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  record_float_move_delta(dh, dv);
}

}  // namespace

void record_float_move_delta(int16_t dh, int16_t dv) {
  // Length 12 is the 8-byte header plus two 16-bit words; float_move_command recognises the delta
  // form by it.
  const ScriptRecordHeader header{kFloatMoveOpcode, 0, 12};
  const int16_t words[2] = {dh, dv};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(words, sizeof words, kScriptWords);
}

void record_duplicate_opcode() { record_opcode(kDuplicateLayersOpcode); }

bool float_move_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // A record tells its form by its length: 12 is a delta, while the four-word form has 8 + 8 = 16.
  // With no header, the flag registered with the keyword decides.
  const bool delta = header ? header->length == 12 : script_keyword_extra();
  int16_t words[4] = {0, 0, 0, 0};
  const int32_t bytes = delta ? 4 : 8;
  static const char* const kRectNames[4] = {"top", "left", "bottom", "right"};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name_unique("float_move_delta", float_move_command, true) == 0 &&
             register_script_command_name_unique("float_move", float_move_command, false) == 0 &&
             register_script_opcode(kFloatMoveOpcode, float_move_command, kOpcodeNeedsDocument | kOpcodeNeedsLayer) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Reads x and y for a delta, otherwise the four edges. A missing or out-of-range argument
      // fails the parse before anything is put in the session.
      for (int i = 0; i < (delta ? 2 : 4); ++i)
        if (!script_parse_short_arg(cursor, delta ? (i ? "y" : "x") : kRectNames[i], &words[i], -32767, 32767))
          return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader record{kFloatMoveOpcode, 0, 8 + bytes};
      return session_put_bytes(session, &record, sizeof record, kScriptHeader) &&
             session_put_bytes(session, words, bytes, kScriptWords);
    }
    case kScriptPrint: {
      // session_get_bytes signals success with 0, whereas the session_put_bytes results above are
      // true on success.
      if (session_get_bytes(session, words, bytes, kScriptWords) != 0) return false;
      char line[128];
      if (delta)
        std::snprintf(line, sizeof line, "float_move_delta x %d y %d\n", words[0], words[1]);
      else
        std::snprintf(line, sizeof line, "float_move top %d left %d bottom %d right %d\n", words[0], words[1], words[2],
                      words[3]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (session_get_bytes(session, words, bytes, kScriptWords) != 0) return false;
      canvas* c = current_canvas;
      // The words have already been read, so playback can go on past this record without a canvas.
      if (!c) return true;
      int16_t dh = words[0], dv = words[1];
      // A script played into a picture of another size moves the layers as far, scaled alike.
      const auto* node = static_cast<const PlaybackNode*>(argument);
      const bool mapping = node && node->mapping_active;
      if (delta && mapping) {
        dh = scale_recorded_width(node, dh);
        dv = scale_recorded_height(node, dv);
      } else if (!delta) {
        ShortRect r{words[0], words[1], words[2], words[3]};
        if (mapping) map_recorded_rect(node, &r);
        // The older form stores where the rectangle ended, so the offset is measured from the
        // present marquee: left 40 recorded against a marquee at 10 gives dh = 30. Only the
        // top-left corner sets the offset.
        dh = static_cast<int16_t>(r.left - c->selection_state.marquee.left);
        dv = static_cast<int16_t>(r.top - c->selection_state.marquee.top);
      }
      move_selected_layers(c, dh, dv);
      return true;
    }
    default:
      return true;
  }
}
