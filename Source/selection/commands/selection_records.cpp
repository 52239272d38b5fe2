/*
 * Turns rectangle selections and deselections into script records and back. Each command is one
 * handler that switches on the mode: it registers itself, parses a text line into a binary record,
 * prints a record as text, plays it on the document or describes its parameters. The untyped
 * argument changes meaning with the mode: a text cursor when parsing, a playback node when
 * playing. A record is a header followed by 16-bit words, and the header's length decides which
 * optional words may be read. register_selection_record_commands runs the handlers in their
 * register mode.
 */
#include "selection/commands/selection_records.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/commands/select_all.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/shape_selections.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kCoordinateLimit = 32767;
// Styles run from 0 to 2: 0 replaces the selection, the others combine with it.
constexpr int16_t kStyleLimit = 2;
// Names of the recorded values (items of string list 24).
constexpr int16_t kTopLabel = 82, kLeftLabel = 83, kBottomLabel = 84, kRightLabel = 85;
constexpr int16_t kAntialiasLabel = 409, kStyleLabel = 430;

// The rectangle, anti-aliasing and style of a record of any of its three lengths.
bool read_rectangle_record(ScriptSession* session, const ScriptRecordHeader& header, ShortRect* rect,
                           int16_t* antialias, int16_t* style) {
  int16_t words[4] = {};
  // The four words every record has, in the order top, left, bottom, right. The session returns 0
  // for a successful read.
  if (session_get_bytes(session, words, sizeof words, kScriptWords) != 0) return false;
  *rect = ShortRect{words[0], words[1], words[2], words[3]};
  *antialias = 1;
  *style = 0;
  // The longest form stores anti-aliasing before style, though the text form names style first.
  // The defaults above stand for whatever a shorter record lacks.
  if (header.length >= kRectangleSelectionRecordLength) {
    int16_t tail[2] = {};
    if (session_get_bytes(session, tail, sizeof tail, kScriptWords) != 0) return false;
    *antialias = tail[0];
    *style = tail[1];
  } else if (header.length >= 18) {
    // The length counts the 8-byte header: 8 + 8 bytes of rectangle + 2 of style = 18. A record of
    // 16 stops after the rectangle, so reading on would take bytes of the next record.
    if (session_get_bytes(session, style, 2, kScriptWords) != 0) return false;
  }
  return true;
}

// Plays a record in two stages: everything that can fail (reading, finding the canvas, building
// the outline) comes first, and only then are the undo step, the selection and the draw mode
// touched. A false return therefore leaves the selection as it was.
bool play_rectangle_selection(ScriptSession* session, const ScriptRecordHeader& header, const PlaybackNode* node) {
  ShortRect r{};
  int16_t antialias = 1, style = 0;
  if (!read_rectangle_record(session, header, &r, &antialias, &style)) return false;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return false;
  // The mapping has to come before the clipping, because the canvas limits apply to the mapped
  // coordinates. On a canvas 100 wide, a mapped left of -5 and right of 120 become 0 and 100.
  map_recorded_rect(node, &r);
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, c->height);
  r.right = std::min(r.right, c->width);
  // The step begins only once there is a shape to make the selection from, as the menu's Select
  // All begins it: a played step that changed nothing would stand on the undo list for nothing.
  shape* outline = make_rectangle_outline(c, r);
  if (!outline) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  // Has to be set before the selection is made below, so that the recorded value and not the
  // user's present setting is in force.
  set_antialias_enabled(antialias != 0);
  begin_selection_undo(c, kRectangleSelectionUndo);
  show_marquee(c, false);
  // Adding and subtracting combine with the selection as it stands; a new one replaces it.
  if (style == 0) select_none(c);
  // The clamp keeps an out-of-range style from a record within the known ones: 5 is passed on as
  // 2.
  select_rectangle_through_shape(c, r, std::clamp<int16_t>(style, 0, kStyleLimit), outline);
  // Mode 2 puts the selection in force, shows the marquee and restricts painting to the inside. It
  // acts on the current canvas, so it follows the selecting.
  apply_selection_draw_mode(2);
  keep_rectangle_selection(c, r, style);
  // Playing also records, and what goes out is the mapped and clipped rectangle, not the
  // coordinates that were read.
  record_rectangle_selection(r, style);
  update_menu_state();
  show_rectangle_selection(c);
  return true;
}

}  // namespace

bool rectangle_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // The opcode is registered only when the name was accepted; either failure makes the result
      // false.
      return register_script_command_name("rectangle_selection", rectangle_selection_command) == 0 &&
             register_script_opcode(kRectangleSelectionOpcode, rectangle_selection_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Laid out as in the record: four coordinates, then anti-aliasing (1 unless given) and style
      // (0 unless given).
      int16_t words[6] = {0, 0, 0, 0, 1, 0};
      static const char* const kNames[4] = {"top", "left", "bottom", "right"};
      for (int i = 0; i < 4; ++i)
        if (!script_parse_short_arg(cursor, kNames[i], &words[i], -kCoordinateLimit, kCoordinateLimit)) return false;
      // Both keywords are optional but their order is fixed, style before antialias, which is also
      // how the print mode writes them. With antialias first, the style that follows is left over
      // and the end-of-line check rejects the line.
      if (script_match_keyword(cursor, "style") && !script_parse_short_arg(cursor, nullptr, &words[5], 0, kStyleLimit))
        return false;
      if (script_match_keyword(cursor, "antialias") && !script_parse_short_arg(cursor, nullptr, &words[4], 0, 1))
        return false;
      if (!script_expect_end_of_line(cursor)) return false;
      // Parsed text always becomes the longest form, even when style and antialias were left out,
      // since their defaults are written too.
      const ScriptRecordHeader record{kRectangleSelectionOpcode, 0, kRectangleSelectionRecordLength};
      return session_put_bytes(session, &record, sizeof record, kScriptHeader) &&
             session_put_bytes(session, words, sizeof words, kScriptWords);
    }
    case kScriptPrint: {
      ShortRect r{};
      int16_t antialias = 1, style = 0;
      if (!header || !read_rectangle_record(session, *header, &r, &antialias, &style)) return false;
      char line[160];
      // The line names only the values the record holds, so a short record does not gain a style
      // or antialias when printed. The longest line is about 100 characters, within the buffer.
      if (header->length >= kRectangleSelectionRecordLength)
        std::snprintf(line, sizeof line, "rectangle_selection top %d left %d bottom %d right %d style %d antialias %d\n",
                      r.top, r.left, r.bottom, r.right, style, antialias);
      else if (header->length >= 18)
        std::snprintf(line, sizeof line, "rectangle_selection top %d left %d bottom %d right %d style %d\n", r.top,
                      r.left, r.bottom, r.right, style);
      else
        std::snprintf(line, sizeof line, "rectangle_selection top %d left %d bottom %d right %d\n", r.top, r.left,
                      r.bottom, r.right);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      return header && play_rectangle_selection(session, *header, static_cast<const PlaybackNode*>(argument));
    case kScriptDescribe: {
      int16_t value = 0;
      // The value itself is not used. Reading it moves the session on, so that session_tell gives
      // the offset of the next parameter.
      for (int16_t label : {kTopLabel, kLeftLabel, kBottomLabel, kRightLabel}) {
        describe_script_short_param(label, session_tell(session), -kCoordinateLimit, kCoordinateLimit);
        if (session_get_bytes(session, &value, 2, kScriptWords) != 0) return false;
      }
      // Follows the stored order, anti-aliasing then style. A record of 18 fails this test and
      // passes the next, so its single extra word is described as the style.
      if (header && header->length >= kRectangleSelectionRecordLength) {
        describe_script_short_param(kAntialiasLabel, session_tell(session), 0, 1);
        if (session_get_bytes(session, &value, 2, kScriptWords) != 0) return false;
      }
      if (header && header->length >= 18) {
        describe_script_menu_param(kStyleLabel, session_tell(session), 0);
        if (session_get_bytes(session, &value, 2, kScriptWords) != 0) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

// Serves two keywords through one opcode. Bit 0 of the header's sub code tells them apart: set for
// "sel_none", which removes the pixel selection, clear for "deselect", which deselects layers.
bool deselect_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name_unique("deselect", deselect_command, false) == 0 &&
             register_script_command_name_unique("sel_none", deselect_command, true) == 0 &&
             register_script_opcode(kDeselectOpcode, deselect_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      // The record is a bare opcode with its sub code; no words follow, so the other modes read
      // nothing from the session.
      session_put_opcode_sub(session, kDeselectOpcode, script_keyword_extra() ? 1 : 0);
      return true;
    case kScriptPrint:
      script_print_line(header && (header->sub_code & 1) ? "sel_none\n" : "deselect\n");
      return true;
    case kScriptPlay: {
      canvas* c = current_canvas;
      // Without a document there is nothing to deselect, and that counts as success.
      if (!c) return true;
      const auto* node = static_cast<const PlaybackNode*>(argument);
      // A script of version 5 does both jobs for either keyword. From version 6 on, or when the
      // node carries no version, "deselect" touches only the layers and "sel_none" only the pixel
      // selection.
      const bool old_script = node && node->has_script_version && node->script_version < kSelNoneScriptVersion;
      const bool sel_none = header && (header->sub_code & 1);
      if (old_script || sel_none) select_none(c);
      if (old_script || !sel_none)
        if (c->current_layer) deselect_layers(c, true);
      return true;
    }
    default:
      return true;
  }
}

// Can be called again: a handler that already owns its opcode is skipped, so its names are not
// registered twice. Returns false if any registration made in this call failed.
bool register_selection_record_commands() {
  bool ok = true;
  for (ScriptCommandHandler h : {rectangle_selection_command, deselect_command}) {
    const int16_t opcode = h == rectangle_selection_command ? kRectangleSelectionOpcode : kDeselectOpcode;
    if (script_opcode_handler(opcode) == h) continue;
    // The handler call stands left of the && so that a failure of the first command does not keep
    // the second from being registered.
    ok = h(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  }
  return ok;
}
