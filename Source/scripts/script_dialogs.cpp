/*
 * Runs the dialogs that list, inspect, delete, import and export stored scripts, open another
 * library and set the recording options. The library dialog is built anew for each showing: an
 * action that needs a file dialog ends the showing, runs, and the loop then makes the dialog again
 * from the stored scripts. Its draw procedure and event filter receive just the dialog pointer, so
 * they reach the state of the showing through one shared pointer that is set before the window
 * appears and cleared when the showing ends. Import and export go through a script session that
 * must be freed on every path.
 */
#include "scripts/script_dialogs.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/file_choosing.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_table.h"
#include "content/library_open_dialog.h"
#include "files/safe_file_write.h"
#include "commands/menu_state.h"
#include "scripts/script_controls.h"
#include "scripts/script_library.h"
#include "scripts/script_library_file.h"
#include "scripts/session_writer_internal.h"
#include "scripts/script_naming.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/script_startup.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_list.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

// Item numbers of the library dialog, which must match its item list. kDoubleClickItem is reported
// by library_filter and not by the dialog; the loop treats it like kChooseItem, which also serves
// the other two dialogs as their confirming button.
enum : int16_t {
  kChooseItem = 1,
  kCancelItem = 2,
  kDeleteItem = 3,
  kInfoItem = 4,
  kLibraryItem = 5,
  kListItem = 6,
  kLibraryNameItem = 7,
  kImportItem = 8,
  kExportItem = 9,
  kSizeItem = 11,
  kDoubleClickItem = 20,
};

enum : int16_t { kToolStateItem = 3, kSaveFramesItem = 4, kIntervalItem = 5 };

constexpr int16_t kMessageList = 1;
constexpr int16_t kExportPrompt = 231;
constexpr int16_t kImportPrompt = 240;
constexpr int16_t kExportProgressTitle = 241;
constexpr int32_t kPlainPointerCursor = 4;
constexpr int16_t kUntitledName = 6;
constexpr int16_t kRecordingSinceStartName = 533;
constexpr int16_t kOutOfRange = 13;
constexpr uint32_t kTextType = fourcc("TEXT");
constexpr int16_t kSelectAllEnd = 32767;
constexpr int16_t kScriptLibraryKind = 4;
constexpr int16_t kLibraryOpenFailed = 174;
constexpr int kInfoRecordLimit = 6;
enum : int16_t { kInfoNameItem = 2, kInfoDateItem = 3, kInfoArtistItem = 4, kInfoSizeItem = 5, kInfoHiddenItem = 10 };

void set_text(TbxDialogPtr dialog, int16_t item, const std::string& text) {
  unsigned char p[256] = {};
  tbx_cstr_to_pstr(text.substr(0, 255).c_str(), p);
  tbx_set_item_text(dialog_item_handle(dialog, item), p);
}

std::string text_of(TbxDialogPtr dialog, int16_t item) {
  unsigned char p[256] = {};
  tbx_get_item_text(dialog_item_handle(dialog, item), p);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void dim(TbxDialogPtr dialog, int16_t item, bool dimmed) {
  tbx_set_control_highlight(static_cast<TbxControlHandle>(dialog_item_handle(dialog, item)), dimmed ? 255 : 0);
}

std::string list_text(int16_t list, int16_t item) {
  unsigned char p[256] = {};
  if (!get_indexed_pstring(p, list, item)) return {};
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// An unknown folder gives an empty path. The slash is added only where the folder lacks one, so
// "/a" and "/a/" both give "/a/name".
std::string path_of(const FileLocation& location) {
  char folder[1024] = {};
  if (tbx_folder_path(location.parentId, location.volume, folder, sizeof folder) != 0) return {};
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(reinterpret_cast<const char*>(location.name + 1), location.name[0]);
}

// The state of one showing of the library dialog.
struct LibraryDialog {
  TbxDialogPtr dialog = nullptr;
  TbxListHandle list = nullptr;
  bool choosing = false;
  std::vector<StoredScript> scripts;  // in the list's order
  std::vector<std::string> shown;     // the names as the list shows them
};

// The name a stored script shows in the list: the recording running since start-up, in a data
// file, goes by what it is rather than by its time.
std::string shown_name(const StoredScript& s) {
  if (script_storage_kind == kSessionInLibrary && stored_script_is_startup_recording(s.id)) {
    const std::string label = list_text(kMessageList, kRecordingSinceStartName);
    if (!label.empty()) return label;
  }
  return s.name;
}

LibraryDialog*& open_library_dialog() {
  static LibraryDialog* current = nullptr;
  return current;
}

int selected_row(const LibraryDialog& d) {
  ShortPoint cell{0, 0};
  if (!d.list || !tbx_list_next_selected(&cell, d.list)) return -1;
  return cell.v < static_cast<int>(d.scripts.size()) ? cell.v : -1;
}

// The list item draws the list: without it the dialog's updates would show an empty box.
void draw_library_list(TbxDialogPtr dialog, int16_t) {
  LibraryDialog* d = open_library_dialog();
  if (!d || d->dialog != dialog || !d->list) return;
  tbx_set_current_port(&dialog->port);
  ShortRect frame = d->list->rView;
  // Insetting by -1 grows the rectangle by one pixel on each side, which puts the frame around the
  // cells rather than over them.
  tbx_inset_rect(&frame, -1, -1);
  tbx_frame_rect(&frame);
  tbx_list_update(nullptr, d->list);
}

void fill_list(LibraryDialog& d) {
  d.scripts = stored_scripts();
  // Sorted by the names shown, so the start-up recording stands where its label belongs. shown is
  // then built in the same order, and one row number serves both vectors.
  std::sort(d.scripts.begin(), d.scripts.end(), [](const StoredScript& a, const StoredScript& b) {
    return script_name_before(shown_name(a), shown_name(b));
  });
  d.shown.clear();
  for (const StoredScript& script : d.scripts) d.shown.push_back(shown_name(script));
  // Rows are emptied by building the list anew.
  ShortRect view{}, bounds{0, 0, 0, 1};
  ShortRect area{};
  int16_t kind = 0;
  get_dialog_item(d.dialog, kListItem, &kind, nullptr, &area);
  tbx_set_dialog_item(d.dialog, kListItem, kind, reinterpret_cast<void*>(draw_library_list), &area);
  view = area;
  // The list's vertical scroll bar is drawn outside its view, so 15 pixels are left for it at the
  // right. The bounds start with no rows and one column; rows are added once the list exists.
  view.right = static_cast<int16_t>(view.right - 15);
  tbx_list_free(d.list);
  tbx_list_option(static_cast<int8_t>(0x80 | 0x10));  // one cell at most, no highlight when none
  d.list = tbx_list_create(&view, &bounds, ShortPoint{16, static_cast<int16_t>(view.right - view.left)}, 0,
                           d.dialog, true, false, false, true);
  if (!d.list) return;
  if (!d.scripts.empty()) tbx_list_add_rows(static_cast<int16_t>(d.scripts.size()), 0, d.list);
  for (size_t i = 0; i < d.scripts.size(); ++i)
    tbx_list_set_cell(d.shown[i].data(), static_cast<int16_t>(d.shown[i].size()),
                      ShortPoint{static_cast<int16_t>(i), 0}, d.list);
  tbx_list_set_drawing(true, d.list);
}

void enable_by_selection(LibraryDialog& d) {
  const int row = selected_row(d);
  const bool any = row >= 0;
  const bool recording = any && stored_script_being_recorded(d.scripts[static_cast<size_t>(row)].id);
  // A script still being recorded can be chosen in the choosing form but not in the managing one;
  // deleting, inspecting and exporting it are off in both.
  dim(d.dialog, kChooseItem, !any || (recording && !d.choosing));
  // Deleting, inspecting and exporting are offered in either form of the dialog and for either
  // kind of library: choosing a script to play is the only way the program shows the dialog, so
  // a script of a resource-file library would otherwise never be deleted here or exported at all.
  for (int16_t item : {kDeleteItem, kInfoItem, kExportItem}) dim(d.dialog, item, !any || recording);
  set_text(d.dialog, kSizeItem, any ? std::to_string(stored_script_size(d.scripts[static_cast<size_t>(row)].id)) : "---");
}

// Clicks in the list select its rows; a double click chooses; Return and Enter choose.
bool library_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  LibraryDialog* d = open_library_dialog();
  if (!d || dialog != d->dialog) return false;
  if (event->what == kTbxMouseDown && d->list) {
    ShortPoint local = event->where;
    tbx_set_current_port(&dialog->port);
    tbx_screen_to_port_point(&local);
    ShortRect area{};
    get_dialog_item(dialog, kListItem, nullptr, nullptr, &area);
    if (local.v >= area.top && local.v < area.bottom && local.h >= area.left && local.h < area.right) {
      // The click is tracked and the selection changed in this call, so the row the dialog loop
      // reads next is the new one. It answers true for a double click.
      const bool twice = tbx_list_click(local, event->modifiers, d->list);
      *item = twice ? kDoubleClickItem : kListItem;
      return true;
    }
  }
  if (event->what == kTbxKeyDown) {
    const char c = static_cast<char>(event->message & 0xFF);
    if (c == '\r' || c == 0x03) {
      *item = kChooseItem;
      return true;
    }
  }
  return false;
}

// Exports the selected script after asking where; the dialog is shown again afterwards.
void export_selected(const StoredScript& s) {
  FileLocation location;
  unsigned char prompt[256] = {}, name[256] = {};
  get_indexed_pstring(prompt, kMessageList, kExportPrompt);
  tbx_cstr_to_pstr((s.name.empty() ? list_text(kMessageList, kUntitledName) : s.name).substr(0, 63).c_str(), name);
  if (!choose_save_file_spec(&location, prompt, name, kTextType, nullptr)) return;
  export_session_as_text(s.id, path_of(location));
}

// Asks for a text file and a name for it, then compiles it into the library.
void import_text() {
  FileLocation location;
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kMessageList, kImportPrompt);
  uint32_t type = 0;
  if (!choose_open_file_spec(&location, &type, prompt, 1, &kTextType, nullptr)) return;
  // The text's file name is offered as the script's name.
  std::string name;
  const std::string file_name(reinterpret_cast<const char*>(location.name + 1), location.name[0]);
  // -1 stands for no script to replace. Both questions come before the compiling, so cancelling
  // either leaves the library as it was.
  int16_t replaced = -1;
  if (!ask_stored_script_name(&name, -1, file_name, &replaced)) return;
  import_script_text(path_of(location), name, replaced);
}


}  // namespace

// Bytes are compared as signed numbers and case counts: 0xC4 is -60 and comes before A (65), and Z
// (90) comes before a (97). When one name begins the other the shorter is first, Ink before Ink 2.
// Equal names give false both ways, as std::sort requires.
bool script_name_before(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

int16_t script_library_dialog(int16_t button_title, int16_t window_title) {
  // Scripts deleted or imported, or another library opened: the selector is rebuilt at the end.
  bool changed = false;
  for (;;) {
    TbxDialogPtr dialog = new_dialog_centered(kScriptLibraryDialog, nullptr, kTbxInFront);
    if (!dialog) {
      error_alert(217);
      return -1;
    }
    OwnedDialog owner(dialog);
    ModalMenusScope modal;
    LibraryDialog d;
    d.dialog = dialog;
    d.choosing = button_title != kManagingForm;
    if (window_title == kOpenScriptTitle || window_title == kPlaybackScriptTitle) {
      unsigned char title[256] = {};
      if (get_indexed_pstring(title, kTitleList, window_title)) tbx_set_window_title(dialog, title);
    }
    if (d.choosing) {
      const std::string button = list_text(kMessageList, button_title);
      if (!button.empty()) set_text(dialog, kChooseItem, button);
    }
    set_text(dialog, kLibraryNameItem, script_library_name());
    fill_list(d);
    open_library_dialog() = &d;
    enable_by_selection(d);
    tbx_show_window(dialog);
    draw_default_button_ring(dialog);
    int16_t result = -1;
    int16_t after = 0;  // an action that closes the dialog and shows it again
    for (;;) {
      int16_t item = 0;
      tbx_run_modal_dialog_step(library_filter, &item);
      const int row = selected_row(d);
      if (item == kChooseItem || item == kDoubleClickItem) {
        // Return arrives from the filter even while the button is dimmed, so a choice without a
        // selected row is ignored here.
        if (row < 0) continue;
        result = d.scripts[static_cast<size_t>(row)].id;
        break;
      }
      if (item == kCancelItem) break;
      const bool editable = row >= 0 && !stored_script_being_recorded(d.scripts[static_cast<size_t>(row)].id);
      if (item == kDeleteItem && editable) {
        changed = true;
        delete_stored_script(d.scripts[static_cast<size_t>(row)].id);
        flush_script_library();
        // The rows are read anew after the deletion. row is stale from here on, and the tests
        // below do not use it because item still names the delete button.
        fill_list(d);
      }
      if (item == kInfoItem && editable) script_info_dialog(d.scripts[static_cast<size_t>(row)].id);
      if ((item == kExportItem && editable) || item == kImportItem || item == kLibraryItem) {
        after = item;
        // result carries the script to be exported past the end of this showing; it is returned to
        // the caller only when after is 0.
        if (item == kExportItem) result = d.scripts[static_cast<size_t>(row)].id;
        break;
      }
      enable_by_selection(d);
    }
    // Cleared before the list is freed, so that a late update of the dialog cannot draw a freed
    // list.
    open_library_dialog() = nullptr;
    if (d.list) tbx_list_free(d.list);
    if (after == 0) {
      // Changes from earlier showings count too, as changed lives outside the loop; the selector
      // is rebuilt here once however many there were.
      if (changed) refresh_script_selector();
      return result;
    }
    // The file dialogs come without the script dialog; it is shown again afterwards.
    tbx_hide_window(dialog);
    if (after == kExportItem) {
      for (const StoredScript& s : d.scripts)
        if (s.id == result) export_selected(s);
    } else if (after == kLibraryItem) {
      if (open_script_library_command()) changed = true;
    } else {
      changed = true;
      import_text();
    }
  }
}

bool open_script_library_command() {
  // Playback is stopped before the file is asked for, so a cancelled choice has ended it all the
  // same. What plays may be reading from the library about to be replaced.
  if (script_playing() || playback_stack()) {
    stop_playback(true);
    reset_playback_controls();
  }
  FileLocation location;
  int16_t volume = 0;
  uint32_t folder = 0;
  bool opened = false;
  // The library kind's own dialog offers both forms and starts where the last library was found;
  // the chosen file's name tells the form it is opened in.
  if (choose_library_file(kScriptLibraryKind, &volume, &folder, location.name)) {
    location.volume = volume;
    location.parentId = folder;
    opened = load_script_library(path_of(location));
    if (!opened) error_alert(kLibraryOpenFailed);
  }
  refresh_script_selector();
  return opened;
}

ScriptInfo read_script_info(int16_t id) {
  ScriptInfo info;
  ScriptSession* s = open_session(script_storage_kind, id, kScriptStream, nullptr);
  if (!s) return info;
  detach_recording_session(s);
  // Only the first six records are searched, and fewer once both facts are found. A record of
  // another kind is stepped over; a failed read ends the search with what has been gathered.
  for (int i = 0; i < kInfoRecordLimit && !(info.has_artist && info.has_start); ++i) {
    ScriptRecordHeader h;
    if (session_get_bytes(s, &h, sizeof h, kScriptHeader) != kSessionDelivered) break;
    if (h.opcode == kArtistNameOpcode) {
      if (session_get_pstring(s, &info.artist) != kSessionDelivered) break;
      info.has_artist = true;
    } else if (h.opcode == kStartTimeOpcode && h.length >= kRecordHeaderBytes + 14) {
      // Seven 16-bit words make the 14 bytes of the date, and the length counts the header too. A
      // shorter record does not get here and is skipped whole.
      int16_t words[7] = {};
      if (session_get_bytes(s, words, sizeof words, kScriptWords) != kSessionDelivered) break;
      info.start = TbxDateTimeRecord{words[0], words[1], words[2], words[3], words[4], words[5], words[6]};
      info.has_start = true;
      if (h.length > kRecordHeaderBytes + 14) {
        // Takes off what was read so that only the rest is skipped: with 20 bytes after the
        // header, 14 are read and 6 remain.
        h.length -= 14;
        session_skip_record(s, h);
      }
      continue;
    } else {
      session_skip_record(s, h);
    }
  }
  release_session_storage(s);
  free_session(s);
  info.size = stored_script_size(id);
  return info;
}

void script_info_dialog(int16_t id) {
  const ScriptInfo info = read_script_info(id);
  // Both facts are needed to fill the box, so a script lacking either gives a beep and no dialog.
  if (!info.has_artist || !info.has_start) {
    tbx_beep(1);
    return;
  }
  TbxDialogPtr dialog = new_dialog_centered(kScriptInfoDialog, nullptr, kTbxInFront);
  if (!dialog) {
    error_alert(217);
    return;
  }
  OwnedDialog owner(dialog);
  ModalMenusScope modal;
  std::string name;
  for (const StoredScript& s : stored_scripts())
    if (s.id == id) name = s.name;
  uint32_t seconds = 0;
  tbx_date_to_seconds(&info.start, &seconds);
  unsigned char date[256] = {}, time[256] = {};
  tbx_date_text(seconds, 0, date);
  tbx_time_text(seconds, false, time);
  set_text(dialog, kInfoNameItem, name);
  set_text(dialog, kInfoDateItem,
           std::string(reinterpret_cast<const char*>(date + 1), date[0]) + "  " +
               std::string(reinterpret_cast<const char*>(time + 1), time[0]));
  set_text(dialog, kInfoArtistItem, info.artist);
  set_text(dialog, kInfoSizeItem, std::to_string(info.size));
  tbx_hide_dialog_item(dialog, kInfoHiddenItem);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kChooseItem) return;
  }
}

bool export_session_as_text(int16_t id, const std::string& path) {
  const int32_t length = stored_script_size(id);
  ScriptSession* s = open_session(script_storage_kind, id, kScriptStream, nullptr);
  if (!s) return false;
  detach_recording_session(s);
  begin_titled_progress(kMessageList, kExportProgressTitle);
  set_cursor_by_id(kPlainPointerCursor, 0);
  // Maps positions to the bar's range of 0 to 65535; an empty script gives 0 rather than a
  // division by zero. With a length of 1000, position 500 gives 32767. The limit in the callback
  // keeps a position past the length from overflowing 16 bits.
  const double factor = length > 0 ? 65535.0 / length : 0.0;
  bool cancelled = false;
  const auto progress = [&](int32_t position) {
    const double value = std::min(position * factor, 65535.0);
    cancelled = set_progress(static_cast<uint16_t>(value), true);
    return cancelled;
  };
  // The whole text is gathered in memory first, and the file is not touched until printing has
  // succeeded.
  std::string text;
  const bool printed = print_session(s, &text, progress);
  free_session(s);
  end_progress();
  // A cancelled export leaves no half-written text behind.
  if (!printed || cancelled) return false;
  return write_stream_file_safely(path, [&](std::ostream& out) {
           out << text;
           return true;
         }) == SafeWriteResult::kWritten;
}

bool import_script_text(const std::string& path, const std::string& name, int16_t replaced) {
  ScriptSession* s = create_session(script_storage_kind, kScriptStream);
  if (!s) return false;
  // A compiled text is not a recording: nothing the user does meanwhile goes into it.
  const bool compiled = compile_script_text(s, path);
  close_session(s);
  if (!compiled) {
    // A text that does not compile takes its new storage with it, and the script to be replaced is
    // still there.
    discard_session_storage(s);
    free_session(s);
    return false;
  }
  // The old script goes only after the new one has compiled, and before the naming, so that two
  // scripts do not bear the name at once.
  if (replaced >= 0) delete_stored_script(replaced);
  name_stored_script(s, name);
  store_blank_script_thumbnail(s, name);
  free_session(s);
  // Flushed last, so that the deletion, the name and the thumbnail are written together.
  flush_script_library();
  return true;
}

bool playback_script_command() {
  const int16_t id = script_library_dialog(kPlayButtonText, kPlaybackScriptTitle);
  if (id < 0) return false;
  return play_stored_script(id);
}

void script_options_dialog() {
  TbxDialogPtr dialog = new_dialog_centered(kScriptOptionsDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  OwnedDialog owner(dialog);
  ModalMenusScope modal;
  tbx_set_dialog_item_value(dialog, kToolStateItem, record_initial_state ? 1 : 0);
  tbx_set_dialog_item_value(dialog, kSaveFramesItem, save_frames ? 1 : 0);
  // A tick is a sixtieth of a second, so the field shows tenths: 90 ticks appear as 15, and 15 is
  // stored as 90 again.
  set_text(dialog, kIntervalItem, std::to_string(frame_interval_ticks / 6));
  tbx_select_item_text(dialog, kIntervalItem, 0, kSelectAllEnd);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancelItem) return;
    if (item == kToolStateItem || item == kSaveFramesItem) {
      // Check boxes are turned over in the dialog alone; the settings change only after a valid
      // confirmation, so Cancel has nothing to undo.
      tbx_set_dialog_item_value(dialog, item, tbx_get_dialog_item_value(dialog, item) ? 0 : 1);
      continue;
    }
    if (item != kChooseItem) continue;
    const std::string text = text_of(dialog, kIntervalItem);
    char* stop = nullptr;
    const long tenths = std::strtol(text.c_str(), &stop, 10);
    // *stop refuses trailing characters such as 15x. The range 1 to 1000 means a tenth of a second
    // up to 100 seconds, and it also catches a number too large for strtol, which returns the
    // largest long.
    if (text.empty() || *stop || tenths < 1 || tenths > 1000) {
      error_alert(kOutOfRange);
      continue;
    }
    save_frames = tbx_get_dialog_item_value(dialog, kSaveFramesItem) ? 1 : 0;
    frame_interval_ticks = static_cast<int32_t>(tenths * 6);
    record_initial_state = tbx_get_dialog_item_value(dialog, kToolStateItem) ? 1 : 0;
    return;
  }
}

// Waits up to kPlayByKeyTicks for a key, then plays the first stored script whose name ends in a
// backslash and that key: Wash\k answers to k and K. No key and no match both give a beep.
void play_script_by_key() {
  const uint32_t until = tbx_ticks_since_start() + kPlayByKeyTicks;
  TbxEventRecord event{};
  bool got = false;
  while (tbx_ticks_since_start() < until) {
    // Only key presses are taken, so other events stay queued for the program.
    if (tbx_take_next_event(tbx_event_mask_of(kTbxKeyDown), &event)) {
      got = true;
      break;
    }
    uint32_t ticks = 0;
    // Waiting a tick between looks keeps the loop from using the processor all the time.
    tbx_delay(1, &ticks);
  }
  if (!got) {
    tbx_beep(1);
    return;
  }
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const char key = upper(static_cast<char>(event.message & 0xFF));
  for (const StoredScript& s : stored_scripts()) {
    const size_t n = s.name.size();
    // The length test comes first because the name's last two characters are indexed from its end.
    if (n >= 2 && s.name[n - 2] == '\\' && upper(s.name[n - 1]) == key) {
      if (!play_stored_script(s.id)) update_menu_state();
      return;
    }
  }
  tbx_beep(1);
}
