/*
 * Moves or copies the selected pixels of the canvas or an image layer into a new layer hung under
 * that same picture, and lets sessions record, print and replay the lift. The pixels are copied
 * first, then undo saves the source tiles, and only then is the source emptied, so a failure
 * before that point leaves its pixels whole. Recording stays suspended during the work, and one
 * record is written at the end. The command handler reads that record back in the order it was
 * written, and playback goes through the same lift.
 */
#include "selection/floating/lift_selection.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_creation.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/picture_rects.h"
#include "document/undo/undo_checkpoint.h"
#include "document/tree/document_globals.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/select_none.h"
#include "selection/selection_state.h"
#include "selection/channel_list.h"
#include "selection/draw_mode.h"
#include "selection/floating_selections.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/pixels/selected_pixels.h"
#include "selection/selection_commands.h"
#include "tbx_rect.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "win32_strings.h"

namespace {

// What a lift leaves behind in an image layer; on the canvas the hole gets the paper colour
// instead.
constexpr uint32_t kTransparent = 0xFF000000;
constexpr int16_t kAlertNoUndo = 249;
constexpr int16_t kLayerNames = 400;

// "float_selection": whether the rectangle was lifted and whether the source was kept, then the
// rectangle selection as it stood.
void record_float(const ShortRect& sel_rect, bool rectangular, bool keep_source) {
  const ScriptRecordHeader header{kFloatOpcode, 0, kFloatRecordLength};
  const uint8_t flags[2] = {static_cast<uint8_t>(rectangular ? 1 : 0), static_cast<uint8_t>(keep_source ? 1 : 0)};
  const int16_t words[4] = {sel_rect.top, sel_rect.left, sel_rect.bottom, sel_rect.right};
  // Flags go before coordinates, and read_float_record depends on that order. Together they take 2
  // + 8 = 10 of the 18 bytes the header states.
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(flags, sizeof flags, kScriptRaw);
  record_to_all_sessions(words, sizeof words, kScriptWords);
}

// A canvas float gets a numbered name, a layer float the plain string. If the string can't be
// fetched, the name stays as it was.
void name_floating_selection(canvas* c, layer* f, bool from_canvas) {
  std::wstring name;
  if (from_canvas) {
    if (get_indexed_wstring(name, kErrorMessageList, kCanvasFloatName)) {
      // The float is already in the stack: its own old name must not count as a number in use.
      f->name.clear();
      make_numbered_layer_name(c, plat::to_utf8(name), f->name);
    }
  } else if (get_indexed_wstring(name, kLayerNames, kLayerFloatName)) {
    f->name = plat::to_utf8(name);
  }
}

}  // namespace

void ensure_floating_tool() {
  namespace T = Vantyr::Brisal::Tools;
  const int16_t tool = current_tool_id();
  if (tool != T::kLayerAdjusterTool && tool != T::kRectSelectionTool && tool != T::kOvalSelectionTool &&
      tool != T::kLassoTool)
    select_tool(T::kRectSelectionTool);
}

cruiser* make_floating_selection(canvas* c, cruiser* item, bool use_rectangle, bool keep_source, bool with_undo,
                                 bool switch_tool) {
  auto* source = dynamic_cast<picture*>(item);
  // The canvas has to pass this kind test too, since the two sources are told apart only
  // afterwards.
  if (!c || !source || source->kind != kind_image_layer) return nullptr;
  // Every exit puts back the saved state instead of just switching recording on, so a caller that
  // had already suspended it keeps it suspended.
  const uint8_t saved = suspend_recording();
  auto give_up = [&]() -> cruiser* {
    set_recording_suspended(saved);
    update_menu_state();
    return nullptr;
  };
  const bool from_canvas = source == c;
  if (!from_canvas) deselect_layers(c, false);
  // The area: the rectangle selection, or the mask's bounds with the mask applied.
  const bool rectangular = use_rectangle && !c->draw_restricted && c->has_sel_rect;
  // A floating selection lifted by its mask is moved by a tool that shows its outline.
  if (!rectangular && switch_tool) ensure_floating_tool();
  ShortRect r = rectangular ? c->selection_state.marquee : c->mask_bounds;
  // The area moves into the source's own coordinates, is clipped there and moves back. With top
  // 10, left 20, bottom 60, right 90, an origin of h 30, v 15 and a source 40 high and 100 wide,
  // local goes from -5, -10, 45, 60 to 0, 0, 40, 60, and r becomes 15, 30, 55, 90.
  ShortRect local = tbx_moved_rect(r, static_cast<int16_t>(-source->origin_h), static_cast<int16_t>(-source->origin_v));
  const ShortRect inside{0, 0, source->height, source->width};
  tbx_intersect_rect(&local, &inside, &local);
  if (tbx_rect_is_empty(&local)) return give_up();
  r = tbx_moved_rect(local, source->origin_h, source->origin_v);
  // Set before the copy, whose arguments carry no rectangle.
  c->operation_rect = r;
  layer* f = copy_selected_pixels(c, source, rectangular);
  if (!f) return give_up();
  if (with_undo) {
    bool started = false;
    if (keep_source) {
      // A copy changes no source pixels, so its undo step needs no tiles, only the added layer.
      started = begin_undo_record(c, undo_layer_added, kFloatOpcode, false);
    } else if (from_canvas) {
      started = begin_undo_record(c, undo_float_selection, kFloatOpcode, true);
      if (started) save_rect_tiles_for_undo(c, c, local, false);
    } else {
      started = begin_layer_undo(c, source, false, kFloatOpcode, nullptr);
      if (started) {
        save_rect_tiles_for_undo(c, source, local, false);
        // begin_layer_undo is given no undo kind, so the record gets it here and matches a lift
        // from the canvas.
        newest_undo_record(c)->kind = undo_float_selection;
      }
    }
    if (!started) {
      error_alert(kAlertNoUndo);
      // The new layer has no parent yet, so it must be released here.
      release_cruiser(f);
      return give_up();
    }
    UndoRecord* record = newest_undo_record(c);
    record->first_object = nullptr;
    record->second_object = f;
    // A lift that left its source whole is a copy: the Edit menu names it by its own item.
    record->list_changed = 1;
    record->direction = keep_source ? 0 : 1;
  }
  source->append_child(f);
  f->tree_level = static_cast<int16_t>(source->tree_level + 1);
  // A rectangle lift clears the whole clipped rectangle, a mask lift only the selected area. Both
  // take local, the source's coordinates, and must follow the saving of the tiles.
  if (!keep_source) {
    if (from_canvas) {
      if (rectangular)
        fill_picture_rect(c, &local, c->paper_colour, false, true);
      else
        erase_selected_area(c, local, c->paper_colour, false, true);
    } else if (rectangular) {
      fill_picture_rect(source, &local, kTransparent, true, true);
    } else {
      erase_selected_area(source, local, kTransparent, true, true);
    }
    set_document_changed(c->document_changed, true);
  }
  name_floating_selection(c, f, from_canvas);
  if (!rectangular) apply_draw_mode(c, 0);
  f->selected = 1;
  c->set_current_layer(f);
  update_layer_bounds(f, false);
  if (!from_canvas) update_layer_bounds(static_cast<layer*>(source), false);
  // Recording has to be back in its former state before record_float, or the lift itself would go
  // unrecorded.
  set_recording_suspended(saved);
  if (with_undo) end_undo_checkpoint();
  // The redraw takes r, in canvas coordinates, not local.
  update_canvas_area(c, r);
  record_float(c->selection_state.marquee, rectangular, keep_source);
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_menu_state();
  return f;
}

namespace {

// The range leaves out -32768, so an accepted coordinate can be negated within 16 bits.
constexpr int16_t kCoordinateLimit = 32767;

// Names of the recorded values (items of string list 24).
constexpr int16_t kRectangularLabel = 298, kOptionLabel = 299;
constexpr int16_t kTopLabel = 82, kLeftLabel = 83, kBottomLabel = 84, kRightLabel = 85;

// session_get_bytes returns 0 on success, while the put calls below return true. A record cut
// short in either part gives false.
bool read_float_record(ScriptSession* session, uint8_t flags[2], int16_t words[4]) {
  return session_get_bytes(session, flags, 2, kScriptRaw) == 0 && session_get_bytes(session, words, 8, kScriptWords) == 0;
}

}  // namespace

bool float_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  uint8_t flags[2] = {0, 0};
  int16_t words[4] = {0, 0, 0, 0};
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("float_selection", float_selection_command) == 0 &&
             register_script_opcode(kFloatOpcode, float_selection_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      static const char* const kNames[4] = {"top", "left", "bottom", "right"};
      for (int i = 0; i < 4; ++i)
        if (!script_parse_short_arg(cursor, kNames[i], &words[i], -kCoordinateLimit, kCoordinateLimit)) return false;
      // The keywords are matched in this order, so "option rectangular" fails at the end-of-line
      // test. "top 10 left 20 bottom 60 right 90 option" gives flags 0, 1 and words 10, 20, 60,
      // 90.
      flags[0] = script_match_keyword(cursor, "rectangular") ? 1 : 0;
      flags[1] = script_match_keyword(cursor, "option") ? 1 : 0;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader record{kFloatOpcode, 0, kFloatRecordLength};
      return session_put_bytes(session, &record, sizeof record, kScriptHeader) &&
             session_put_bytes(session, flags, 2, kScriptRaw) && session_put_bytes(session, words, 8, kScriptWords);
    }
    case kScriptPrint: {
      if (!read_float_record(session, flags, words)) return false;
      char line[160];
      // Same order as the parser expects, so a printed line can be parsed again. The longest line
      // has 85 characters.
      std::snprintf(line, sizeof line, "float_selection top %d left %d bottom %d right %d%s%s\n", words[0], words[1],
                    words[2], words[3], flags[0] ? " rectangular" : "", flags[1] ? " option" : "");
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // Read even when no canvas is open, so that the session moves past the record.
      if (!read_float_record(session, flags, words)) return false;
      canvas* c = current_canvas;
      if (!c) return true;
      ShortRect r{words[0], words[1], words[2], words[3]};
      map_recorded_rect(static_cast<const PlaybackNode*>(argument), &r);
      // The recorded rectangle matters only when nothing is selected; otherwise the present
      // selection is lifted.
      if (!canvas_has_selection(c, nullptr)) {
        if (list_head_empty(c->frisket_list)) {
          c->selection_state.marquee = r;
        } else {
          c->selection_active = 1;
          c->selection_state.marquee_shown = 1;
        }
      }
      cruiser* current = c->current_layer;
      cruiser* source = current && current->kind == kind_image_layer ? current : c;
      // The lift leaves no layer selected but the floating selection it makes.
      if (c->is_canvas && current && c->get_doc_window()) deselect_layers(c, false);
      // The live selection, not the recorded flag, decides between rectangle and mask; only the
      // keep-source flag comes from the record. Clearing the pixel selection after success is left
      // to the caller, as here. A failed lift still returns true.
      if (make_floating_selection(c, source, c->has_sel_rect != 0, flags[1] != 0, true, true)) {
        select_none(c);
        refresh_layer_list(c);
      } else {
        rebuild_channels_list();
      }
      refresh_layer_controls(true);
      return true;
    }
    case kScriptDescribe: {
      uint8_t flag = 0;
      for (int16_t label : {kRectangularLabel, kOptionLabel}) {
        // The position is taken before the read moves past the value, so each description points
        // at its own bytes.
        describe_script_flag_param(label, session_tell(session));
        if (session_get_bytes(session, &flag, 1, kScriptRaw) != 0) return false;
      }
      int16_t value = 0;
      for (int16_t label : {kTopLabel, kLeftLabel, kBottomLabel, kRightLabel}) {
        describe_script_short_param(label, session_tell(session), -kCoordinateLimit, kCoordinateLimit);
        if (session_get_bytes(session, &value, 2, kScriptWords) != 0) return false;
      }
      return true;
    }
    default:
      return true;
  }
}
