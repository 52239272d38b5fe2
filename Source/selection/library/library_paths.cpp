/*
 * Turns a path resource of the open selection library into friskets of a document and replays that
 * step from scripts. Placement finds the resource by id, clears the old selection, adds friskets
 * from either of two data layouts, moves them by the offset and rasterises them into the canvas
 * mask. It hides the marquee and suspends recording while it runs, so showing the selection and
 * writing the record come afterwards, as playback does. The script handler parses, prints, plays
 * and describes one record layout: header, two fixed-point longs, padded name.
 */
#include "selection/library/library_paths.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "content/library_prompts.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "scripts/pstring_records.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "selection/marquee.h"
#include "selection/select_none.h"
#include "selection/selection_clearing.h"
#include "selection/selection_mask.h"
#include "selection/selection_readouts.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int16_t kLibraryKind = 2;
// Labels of the recorded values (items of string list 24).
constexpr int16_t kXLabel = 234, kYLabel = 235, kNameLabel = 236;

// The path's data and name from the open library, or null.
TbxHandle load_path(int16_t id, unsigned char* name) {
  // The library file is made current only for the lookup, and the earlier one is put back whether
  // or not the path is found. The handle belongs to the library's resource file, so a caller
  // releases its memory and does not free it; name is written only when the path is found.
  const int16_t ref = selection_library_res_file();
  if (ref == -1) return nullptr;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  TbxHandle path = tbx_find_resource_in_current_file(kPathResourceType, id);
  if (path) tbx_read_resource_info(path, nullptr, nullptr, name);
  tbx_select_resource_file(saved);
  return path;
}

// An older library's path: one active, marked frisket of the points, last in the list.
void place_point_array(canvas* c, const uint8_t* data, int32_t size, FixedPoint offset, const unsigned char* name) {
  auto* f = new (std::nothrow) Frisket;
  if (!f) return;
  f->flags = kFrisketActive | kFrisketMarked;
  list_append(c->frisket_list, f->link);
  // Whole points only: leftover bytes at the end of the data are dropped by the division.
  const int32_t count = size / static_cast<int32_t>(sizeof(FrisketPoint));
  f->points.resize(static_cast<size_t>(count));
  std::memcpy(f->points.data(), data, static_cast<size_t>(count) * sizeof(FrisketPoint));
  // An index, not a count: five points store 4.
  f->last_point = static_cast<int16_t>(count - 1);
  offset_frisket(f, offset);
  compute_frisket_bounds(f);
  set_cursor_by_id(kBusyCursor, 0);
  rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
  std::memcpy(f->name, name, std::min<size_t>(name[0], kFrisketNameLimit) + 1);
  // The copy above also brings the source's length byte, which for a long name would exceed the
  // characters copied, so the length is set again to the limited value.
  f->name[0] = static_cast<unsigned char>(std::min<int>(name[0], kFrisketNameLimit));
}

bool read_place_record(ScriptSession* session, const ScriptRecordHeader& header, int32_t point[2], unsigned char* name) {
  if (session_get_bytes(session, point, 8, kScriptLongs) != kSessionDelivered) return false;
  return session_get_padded_pstring(session, header.length - 16, name, true);
}

void put_place_record(ScriptSession* session, FixedPoint offset, const unsigned char* name) {
  const std::vector<uint8_t> padded = padded_pstring(name);
  // The length counts the whole record: 8 header bytes, 8 for the point, then the padded name, so
  // a name padded to 6 bytes gives 22. Readers subtract the same 16.
  const ScriptRecordHeader header{kPlacePathOpcode, 0, static_cast<int32_t>(16 + padded.size())};
  const int32_t point[2] = {offset.x, offset.y};
  if (session) {
    session_put_bytes(session, &header, 8, kScriptHeader);
    session_put_bytes(session, point, 8, kScriptLongs);
    session_put_bytes(session, padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
    return;
  }
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(point, 8, kScriptLongs);
  record_to_all_sessions(padded.data(), static_cast<int32_t>(padded.size()), kScriptRaw);
}

bool play_place_path(ScriptSession* session, const ScriptRecordHeader& header, const PlaybackNode* node) {
  int32_t point[2] = {};
  unsigned char name[256] = {};
  if (!read_place_record(session, header, point, name)) return false;
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return false;
  // Mapped in place before the offset is built, so both the placement and the new record use the
  // mapped point.
  if (node && node->mapping_active) map_recorded_fixed_point(node, point, point);
  const FixedPoint offset{point[0], point[1]};
  unsigned char library_name[256] = {};
  library_name_for_script(selection_library_name(), library_name);
  // On success the path's id is looked up by name, since the record carries no resource id;
  // otherwise the user is asked, and declining stops all playback, not just this command.
  if (store_path_in_library(true, library_name, selection_library_volume(), selection_library_folder(), name, nullptr)) {
    int16_t id = 0;
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(selection_library_res_file());
    if (TbxHandle path = tbx_find_named_resource_in_current_file(kPathResourceType, name))
      tbx_read_resource_info(path, &id, nullptr, nullptr);
    tbx_select_resource_file(saved);
    place_library_path(area, offset, id);
  } else {
    if (!confirm_library_action(kLibraryKind, name, 0)) {
      stop_all_playback = 1;
      return false;
    }
    place_library_path(area, offset, current_path_id);
    // The path taken from the prompt may differ from the recorded one, so the record written below
    // carries its name.
    std::memcpy(name, current_path_name, static_cast<size_t>(current_path_name[0]) + 1);
  }
  show_loaded_selection(area);
  report_selection_bounds(false);
  record_place_path(offset, name);
  return true;
}

}  // namespace

void place_library_path(BrslEditArea* area, FixedPoint offset, int16_t id) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  unsigned char name[256] = {};
  TbxHandle path = load_path(id, name);
  // Looked up before anything is touched: an unknown id leaves the document, its selection and the
  // undo state as they were.
  if (!path) return;
  begin_selection_undo(c, kPlacePathUndo);
  // Keeps the steps below from recording commands of their own. There is no return between here
  // and the restore at the end; one added there would leave recording suspended.
  const uint8_t was_suspended = suspend_recording();
  if (current_tool_id() == Vantyr::Brisal::Tools::kSelectionAdjusterTool) set_frisket_outlines_shown(area, false);
  select_none(c);
  show_marquee(c, false);
  clear_canvas_selection(c);
  if (list_head_empty(c->frisket_list)) list_head_init(c->frisket_list);
  tbx_load_resource_data(path);
  const auto* data = reinterpret_cast<const uint8_t*>(*path);
  const int32_t size = tbx_get_handle_size(path);
  // The old friskets go inactive before the new ones are read, so that offset_active_friskets does
  // not move them along with the placed path.
  deactivate_friskets(c);
  if (is_frisket_list_image(data, size)) {
    if (read_frisket_list_image(c->frisket_list, path, true, name)) {
      offset_active_friskets(c->frisket_list, offset);
      rasterize_friskets_into_mask(c, c->frisket_list, &c->mask_bounds);
    }
  } else {
    place_point_array(c, data, size, offset, name);
  }
  tbx_release_resource_memory(path);
  c->selection_state.friskets_rasterised = 1;
  c->selection_state.mask_selection = 0;
  set_document_changed(c->document_changed, true);
  ShortRect window{};
  // Uses the bounds handed to the rasteriser, so it has to follow it. The negative inset grows the
  // area by 4 on each side: 10 to 50 becomes 6 to 54.
  if (area->DocRectToVisibleWindowRect(&c->mask_bounds, window)) {
    tbx_inset_rect(&window, -4, -4);
    area->InvalidateArea(window);
  }
  set_cursor_by_id(-1, 0);
  if (!layer_deselect_in_progress()) drop_draw_mode_for_front_view();
  // Restores the earlier state instead of simply switching recording on, so a caller that had
  // already suspended it stays suspended.
  set_recording_suspended(was_suspended);
}

void show_loaded_selection(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  show_marquee(c, true);
  c->selection_state.marquee_shown = 1;
  set_selection_draw_mode(2);
  update_menu_state();
}

void record_place_path(FixedPoint offset, const unsigned char* name) {
  if (name && any_session_recording()) put_place_record(nullptr, offset, name);
}

bool place_path_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("place_path", place_path_handler) == 0 &&
             register_script_opcode(kPlacePathOpcode, place_path_handler, kPlacePathFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char name[256] = {};
      int32_t x = 0, y = 0;
      // The lower limit above the upper one: no limits.
      if (!script_parse_paths_line(cursor, {name}, [&] {
            return script_parse_fixed_arg(cursor, "x", &x, 1.0, 0.0) && script_parse_fixed_arg(cursor, "y", &y, 1.0, 0.0);
          }))
        return false;
      put_place_record(session, FixedPoint{x, y}, name);
      return true;
    }
    case kScriptPrint: {
      int32_t point[2] = {};
      unsigned char name[256] = {};
      if (!header || !read_place_record(session, *header, point, name)) return false;
      char numbers[64];
      // The point is 16.16 fixed: a stored 98304 prints as 1.500. The leading space separates the
      // numbers from the path printed before them.
      std::snprintf(numbers, sizeof numbers, " x %8.3f y %8.3f\n", point[0] / 65536.0, point[1] / 65536.0);
      script_print_path_line(name, [&](const std::string& text) { return "place_path " + text + numbers; });
      return true;
    }
    case kScriptPlay:
      return header && play_place_path(session, *header, static_cast<const PlaybackNode*>(argument));
    case kScriptDescribe: {
      int32_t value = 0;
      // Each position is taken before its value is read; the reads only move the session on to the
      // next field. The name is described unread, from the position after both longs.
      describe_script_long_param(kXLabel, session_tell(session), 1, 0);
      if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
      describe_script_long_param(kYLabel, session_tell(session), 1, 0);
      if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
      if (header) describe_script_data_block(kNameLabel, session_tell(session), header->length - 16);
      return true;
    }
    default:
      return true;
  }
}
