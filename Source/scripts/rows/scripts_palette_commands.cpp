#include "scripts/rows/scripts_palette_commands.h"

#include <cstring>
#include <new>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/layers/layers_palette_window.h"
#include "palettes/CScriptSelector.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/score_card_object.h"
#include "palettes/palette_windows.h"
#include "scripts/header_commands.h"
#include "scripts/library_item_streams.h"
#include "scripts/recording.h"
#include "scripts/rows/script_list.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_selection.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/script_controls.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_library.h"
#include "scripts/script_naming.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_menu.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int32_t kCopyPiece = 256;
constexpr int16_t kFromScreenEdge = 8;
constexpr int16_t kBelowMenuBar = 30;

bool selection_found() { return scan_script_selection() && !script_row_selection().none_selected; }

// Opens the shown script for changes as the working session.
ScriptSession* open_shown_for_changes() {
  const int16_t shown = script_list_state().shown_script;
  ScriptSession* s = shown >= 0 ? open_session(script_storage_kind, shown, kScriptStream, nullptr) : nullptr;
  if (s) s->flags |= kSessionOpen;
  return s;
}

void release(ScriptSession* s) {
  if (!s) return;
  release_session_storage(s);
  free_session(s);
}

bool copy_selection() {
  ScriptPaletteClipboard& clip = script_palette_clipboard();
  if (!selection_found()) return false;
  empty_script_palette_clipboard();
  clip.copy_failed = 0;
  clip.clip_capacity = kClipGrowth;
  clip.clip_handle = tbx_alloc_handle(kClipGrowth);
  if (clip.clip_handle) {
    clip.clip_write = reinterpret_cast<uint8_t*>(*clip.clip_handle);
    clip.clip_length = 0;
  } else {
    clip.copy_failed = 1;
  }
  clip.copy_first = 1;
  walk_session_parameters(script_list_state().shown_script, copy_selected_row, 1, false);
  if (clip.copy_failed) {
    tbx_beep(1);
    empty_script_palette_clipboard();
    return false;
  }
  const int32_t written = static_cast<int32_t>(clip.clip_write - reinterpret_cast<uint8_t*>(*clip.clip_handle));
  tbx_set_handle_size(clip.clip_handle, written);
  clip.clip_length = written;
  clip.clip_capacity = written;
  clip.clip_write = nullptr;
  return true;
}

// Removes every run of selected rows, one run a pass: positions change with every removal.
void clear_selection_runs() {
  while (selection_found()) {
    SelectedRun& run = selected_run();
    run = SelectedRun{};
    walk_session_parameters(script_list_state().shown_script, find_selected_run, 1, true);
    if (!run.run_found) break;
    ScriptSession* s = open_shown_for_changes();
    if (!s) break;
    const bool removed = session_remove_bytes(s, run.run_start, run.run_end - run.run_start);
    release(s);
    if (!removed) break;
  }
}

}  // namespace

ScriptPaletteClipboard& script_palette_clipboard() {
  static ScriptPaletteClipboard clipboard;
  return clipboard;
}

void empty_script_palette_clipboard() {
  ScriptPaletteClipboard& clip = script_palette_clipboard();
  if (clip.clip_handle) tbx_free_handle(clip.clip_handle);
  clip.clip_handle = nullptr;
  clip.clip_length = 0;
  clip.clip_capacity = 0;
  clip.clip_write = nullptr;
}

void append_to_script_palette_clipboard(const uint8_t* piece, int32_t n) {
  ScriptPaletteClipboard& clip = script_palette_clipboard();
  if (clip.copy_failed || !clip.clip_handle || !clip.clip_write) return;
  const int32_t written = static_cast<int32_t>(clip.clip_write - reinterpret_cast<uint8_t*>(*clip.clip_handle));
  if (clip.clip_capacity - written <= n) {
    // Growing moves the block: the write position is taken again from its new place.
    tbx_set_handle_size(clip.clip_handle, clip.clip_capacity + kClipGrowth);
    if (tbx_last_memory_result() != kTbxNoErr) {
      clip.copy_failed = 1;
      return;
    }
    clip.clip_capacity += kClipGrowth;
    clip.clip_write = reinterpret_cast<uint8_t*>(*clip.clip_handle) + written;
  }
  std::memcpy(clip.clip_write, piece, static_cast<size_t>(n));
  clip.clip_write += n;
}

bool script_palette_clipboard_holds_records() {
  const ScriptPaletteClipboard& clip = script_palette_clipboard();
  return clip.clip_handle && clip.clip_length != 0;
}

SelectedRun& selected_run() {
  static SelectedRun run;
  return run;
}

void refresh_scripts_palette(bool redraw) {
  ScriptListState& list = script_list_state();
  if (list.deselecting) return;
  if (redraw) refresh_script_list();
  list.selection_present = list.shown_script >= 0 && selection_found() ? 1 : 0;
  update_menu_state();
}

void scripts_palette_new_script() {
  ScriptSession* s = create_session(script_storage_kind, kScriptStream);
  if (!s) return;
  // The script starts with its version, as every recording does, so that it is stored at once.
  const ScriptRecordHeader header{kScriptVersionNumberOpcode, 0, 10};
  const int16_t version = script_version_major();
  session_put_bytes(s, &header, sizeof header, kScriptHeader);
  session_put_bytes(s, &version, 2, kScriptWords);
  close_session(s);
  std::string name;
  if (!ask_stored_script_name(&name, stored_script_id(s))) {
    discard_session_storage(s);
    free_session(s);
    return;
  }
  name_stored_script(s, name);
  store_blank_script_thumbnail(s, name);
  flush_script_library();
  script_list_state().shown_script = stored_script_id(s);
  script_list_state().top_row = 0;
  free_session(s);
  refresh_script_selector();
  refresh_scripts_palette(true);
}

bool show_stored_script(int16_t id) {
  ScriptListState& list = script_list_state();
  if (stored_script_is_startup_recording(id)) {
    // Only what the recording has written so far is shown.
    ScriptSession* writer = startup_recording_session();
    if (writer->storage_kind == kSessionInLibrary) library_session_flush(writer);
    script_row_walk().recorded_limit = static_cast<int32_t>(stream_bytes_read(writer) + writer->bytes.size());
  } else {
    script_row_walk().recorded_limit = 0;
  }
  list.shown_script = id;
  list.top_row = 0;
  bool readable = walk_session_parameters(id, nullptr, 0, false) >= 0;
  if (readable) readable = walk_session_parameters(id, deselect_row, 1, true) >= 0;
  // Every row was unselected, a paused playback's mark with them; of another script the row
  // number means nothing here.
  list.playback_row = -1;
  if (!readable) list.shown_script = -1;
  refresh_scripts_palette(true);
  return readable;
}

void scripts_palette_open_script() {
  const int16_t id = script_library_dialog(kOpenButtonText, kOpenScriptTitle);
  if (id < 0) return;
  set_cursor_by_id(kBusyCursor, 0);
  show_stored_script(id);
}

void scripts_palette_close_script() {
  script_list_state().shown_script = -1;
  script_list_state().playback_row = -1;
  refresh_scripts_palette(true);
}

void select_row(ScriptParamDescription* row, int16_t) {
  if (is_record_row(*row)) rewrite_row_header(*row, row_selected, true);
}

void scripts_palette_select_all() {
  const int16_t shown = script_list_state().shown_script;
  if (shown >= 0) walk_session_parameters(shown, select_row, 1, true);
  refresh_scripts_palette(true);
}

void scripts_palette_deselect() {
  const int16_t shown = script_list_state().shown_script;
  if (shown < 0) return;
  if (walk_session_parameters(shown, nullptr, 0, false) < 0) return;
  walk_session_parameters(shown, deselect_row, 1, true);
  refresh_scripts_palette(true);
}

void copy_selected_row(ScriptParamDescription* row, int16_t) {
  ScriptPaletteClipboard& clip = script_palette_clipboard();
  if (!(row->flags & kRowFlagSelected) || !is_record_row(*row)) return;
  ScriptRowWalk& walk = script_row_walk();
  if (!clip.copy_first && row->position != clip.copy_next_position) {
    show_script_message(kRunsNotConsecutive);
    walk.stop = 1;
    return;
  }
  ScriptSession* s = walk.session;
  const int32_t kept = session_stream_position(s);
  if (!session_seek_stream(s, row->position)) {
    show_script_message(kRowSeekFailed);
  } else {
    for (int32_t done = 0; done < row->length;) {
      uint8_t piece[kCopyPiece];
      const int32_t n = std::min(kCopyPiece, row->length - done);
      if (session_get_bytes(s, piece, n, kScriptRaw) != kSessionDelivered) {
        show_script_message(kRowReadFailed);
        break;
      }
      append_to_script_palette_clipboard(piece, n);
      done += n;
    }
  }
  session_seek_stream(s, kept);
  clip.copy_first = 0;
  clip.copy_next_position = row->position + row->length;
}

void scripts_palette_copy() {
  if (script_list_state().shown_script < 0) return;
  set_cursor_by_id(kBusyCursor, 0);
  copy_selection();
  refresh_scripts_palette(false);
}

void find_selected_run(ScriptParamDescription* row, int16_t) {
  if (!is_record_row(*row)) return;
  SelectedRun& run = selected_run();
  if (row->flags & kRowFlagSelected) {
    if (!run.run_found) {
      run.run_found = 1;
      run.run_start = row->position;
    }
    run.run_end = row->position + row->length;
  } else if (run.run_found) {
    script_row_walk().stop = 1;
  }
}

void scripts_palette_clear() {
  if (script_list_state().shown_script < 0) return;
  set_cursor_by_id(kBusyCursor, 0);
  clear_selection_runs();
  refresh_scripts_palette(true);
}

void scripts_palette_cut() {
  if (script_list_state().shown_script < 0) return;
  set_cursor_by_id(kBusyCursor, 0);
  // A copy that failed keeps the records in the script.
  if (copy_selection()) clear_selection_runs();
  refresh_scripts_palette(true);
}

void scripts_palette_paste() {
  const int16_t shown = script_list_state().shown_script;
  ScriptPaletteClipboard& clip = script_palette_clipboard();
  if (shown < 0 || !script_palette_clipboard_holds_records()) return;
  set_cursor_by_id(kBusyCursor, 0);
  const int32_t rows = walk_session_parameters(shown, nullptr, 0, false);
  int32_t at = 0;
  if (rows != 0) {
    // Into a script with rows the records go before its one selected row, or after its last row
    // when none is selected: a new script already holds its version row, and Paste into it would
    // otherwise do nothing until that row was selected and then put the records in front of it.
    if (!scan_script_selection()) return;
    const ScriptRowSelection& selection = script_row_selection();
    if (selection.selected_count > 1) return;
    at = selection.selected_count == 1 ? selection.first_selected_position : stored_script_size(shown);
  }
  walk_session_parameters(shown, deselect_row, 1, true);
  ScriptSession* s = open_shown_for_changes();
  if (!s) return;
  session_insert_bytes(s, at, reinterpret_cast<const uint8_t*>(*clip.clip_handle), clip.clip_length);
  release(s);
  refresh_scripts_palette(true);
}

namespace {

// The row selected to show the previous pause goes back to unselected.
void unselect_marked_row(ScriptParamDescription* row, int16_t row_number) {
  if (row_number != script_list_state().playback_row) return;
  if (!(row->flags & kRowFlagSelected) || !is_record_row(*row)) return;
  rewrite_row_header(*row, row_selected, false);
  row->flags &= static_cast<uint16_t>(~kRowFlagSelected);
  redraw_reported_row(*row, row_number);
}

void unmark_playback_row(ScriptParamDescription* row, int16_t row_number) {
  unselect_marked_row(row, row_number);
  if (row_number >= script_list_state().playback_row) script_row_walk().stop = 1;
}

}  // namespace

void mark_playback_row(ScriptParamDescription* row, int16_t row_number) {
  ScriptListState& list = script_list_state();
  unselect_marked_row(row, row_number);
  if (row->position < list.playback_position) return;
  if (!(row->flags & kRowFlagSelected) && is_record_row(*row)) {
    rewrite_row_header(*row, row_selected, true);
    row->flags |= kRowFlagSelected;
    redraw_reported_row(*row, row_number);
  }
  list.found_playback_row = row_number;
  script_row_walk().stop = 1;
}

void show_paused_playback_row() {
  const PlaybackNode* node = playback_stack();
  if (!node || !node->session) return;
  const int16_t played = stored_script_id(node->session);
  if (played < 0) return;
  ScriptListState& list = script_list_state();
  if (played != list.shown_script) {
    scripts_palette_close_script();
    script_row_walk().recorded_limit = 0;
    list.shown_script = played;
    scripts_palette_deselect();
    if (walk_session_parameters(played, nullptr, 0, false) < 0) {
      scripts_palette_close_script();
      return;
    }
  }
  list.playback_position = static_cast<int32_t>(stream_bytes_read(node->session));
  list.found_playback_row = -1;
  walk_session_parameters(played, mark_playback_row, 1, true);
  // The marked row is a selection like any other: Cut, Copy, Clear and Deselect take it, so the
  // menus learn of it even when the list did not have to scroll to it.
  const bool scrolled = list.found_playback_row >= 0 && scroll_script_list_to_row(list.found_playback_row);
  refresh_scripts_palette(scrolled);
  list.playback_row = list.found_playback_row;
}

void clear_paused_playback_row() {
  ScriptListState& list = script_list_state();
  if (list.playback_row < 0) return;
  // The mark is a stored selection bit: left behind, it would outlive the playback in the file.
  if (list.shown_script >= 0) {
    walk_session_parameters(list.shown_script, unmark_playback_row, 1, true);
    refresh_scripts_palette(false);
  }
  list.playback_row = -1;
}

void script_chunks_moved(int16_t from, int16_t to) {
  if (script_storage_kind == kSessionInChunks && script_list_state().shown_script == from)
    script_list_state().shown_script = to;
}

bool open_scripts_palette() {
  // Shown as a score card, the palette is its card's window already.
  if (palette_entry_exists(kScriptsPaletteNumber) || score_card_at(kScriptsPaletteNumber)) return true;
  PaletteRecord* palette = read_palette_resource(kScriptsPaletteResource);
  if (!palette) return false;
  // At the right of the screen below the Layers palette, or below the menu bar without one.
  const ShortRect screen = tbx_screen_port()->portRect;
  ShortPoint place{static_cast<int16_t>(tbx_menu_bar_height() + kBelowMenuBar),
                   static_cast<int16_t>(screen.right - palette->width - kFromScreenEdge)};
  if (PaletteRecord* layers = layers_palette(); layers && layers->window) {
    ShortRect frame{};
    tbx_window_screen_rect(layers->window, kTbxStructureRect, &frame);
    if (frame.bottom + kBelowMenuBar + palette->height <= screen.bottom)
      place = ShortPoint{static_cast<int16_t>(frame.bottom + kBelowMenuBar), static_cast<int16_t>(frame.right - palette->width)};
  }
  if (!open_palette_window(palette, place)) {
    dispose_palette(palette);
    return false;
  }
  // It opens hidden; the Window menu shows it.
  tbx_hide_window(palette->window);
  set_numbered_palette(kScriptsPaletteNumber, palette);
  return true;
}

void close_scripts_palette() {
  if (palette_entry_exists(kScriptsPaletteNumber)) {
    PaletteRecord* palette = palette_at_index(kScriptsPaletteNumber);
    set_numbered_palette(kScriptsPaletteNumber, nullptr);
    dispose_palette(palette);
  }
  CScriptSelector::Destroy();
}
