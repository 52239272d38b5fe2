#include "files/open_flow.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/files/folder_refs.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/string_lists.h"
#include "branding/welcome_window.h"
#include "content/image_portfolio.h"
#include "content/portfolio_place.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "files/doc_file_types.h"
#include "app/files/volumes.h"
#include "files/file_paths.h"
#include "files/formats/foreign_formats.h"
#include "files/native/native_reader.h"
#include "files/new_image_settings.h"
#include "files/open_preview.h"
#include "files/open_utilities.h"
#include "files/file_commands.h"
#include "files/movies/MovieRecord.h"
#include "files/movies/movie_opening.h"
#include "color/mixer_import.h"
#include "content/workspace_import.h"
#include "win32_user.h"
#include "windows/document_lifecycle.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layer_controls.h"
#include "paint/brush_ghost.h"
#include "selection/channel_list.h"
#include "commands/control_binding.h"
#include "document/compositing/redraw.h"
#include "files/saved_sf_state.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_runs.h"
#include "Framework/StringTable.h"
#include "prefs/recent_files.h"
#include "QZCharset.h"
#include "rip.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_stdfile.h"
#include "TbxFileInfo.h"
#include "Tiles/tile_manager.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kBusyCursorId = 4;
constexpr int16_t kNumberedFirstPrompt = 305;
constexpr int16_t kNumberedLastPrompt = 306;
constexpr int32_t kNewpPaperOffset = 18;
constexpr int16_t kLibraryPrintAlert = 44;
constexpr int16_t kUndoControls = 23;

// Controls of the open dialog's template.
constexpr uint32_t kPreviewArea = 1076;
constexpr uint32_t kPromptLine = 1100;
constexpr uint32_t kNumberedBox = 1041;
constexpr uint32_t kBrowseButton = 1025;
constexpr uint32_t kNameField = 1152;

// The selection of the running open dialog and the flags beside it.
using Selection = OpenSelection;

struct OpenDialogState {
  Selection current;
  Selection previous;
  Selection drawn;
  bool browse = false;
  bool numbered = false;
  bool finished = false;
  bool numbered_allowed = false;
  bool first_pending = false;
  unsigned char first_file[256] = {};
  HWND dialog = nullptr;
};
OpenDialogState g_open;

// A file location's name is in the system code page; the program names documents in UTF-8.
std::string name_of(const unsigned char* p) { return TQZStringUTF8(p); }

void set_pstring(unsigned char* out, const std::string& s, size_t limit = 255) {
  const size_t n = std::min(s.size(), limit);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, s.data(), n);
}

// The four-character type of a file: its catalogue information, or its name's extension.
uint32_t file_type_of(const FileLocation& location) {
  TbxFileInfo info;
  uint32_t type = tbx_get_file_info(&location, &info) == 0 ? info.type : 0;
  file_type_from_extension(TQZStringUTF8(name_of(location.name)), &type);
  return type;
}

std::string item_text(int16_t list, int16_t item) {
  std::wstring text;
  if (!get_indexed_wstring(text, list, item)) return {};
  return TQZStringUTF8(text);
}

// ---- The open dialog's procedure ----

INT_PTR open_dialog_hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_open.finished) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      g_open.dialog = dialog;
      g_open.previous = g_open.current;
      center_window_on_monitor(get_screen_geometry(), dialog);
      return FALSE;
    case WM_NOTIFY:
      switch (wparam) {
        case kTbxFileDialogReady:
          // The first preview is always drawn.
          g_open.drawn.type = 0xFFFFFFFF;
          tbx_file_dialog_size_item(dialog, kPreviewArea, kOpenPreviewSide, kOpenPreviewSide);
          // Where no numbered files can be opened (a native file alone, a file to place) the
          // choice is not offered.
          tbx_file_dialog_show_item(dialog, kNumberedBox, g_open.numbered_allowed);
          return FALSE;
        case kTbxFileDialogSelection: {
          const char* path = reinterpret_cast<const char*>(lparam);
          Selection s;
          if (!path || tbx_path_to_typed_file_location(path, &s.type, &s.volume, &s.folder, s.name) != 0) return FALSE;
          if (!(s == g_open.previous)) {
            g_open.previous = s;
            tbx_file_dialog_invalidate_item(dialog, kPreviewArea);
          }
          return FALSE;
        }
        case kTbxFileDialogFileOk:
          if (g_open.numbered && g_open.first_pending) {
            // The file confirmed is the first one, also when its name was typed rather than
            // picked from the list (which is all the selection follows).
            Selection confirmed;
            const char* path = reinterpret_cast<const char*>(lparam);
            if (path && tbx_path_to_typed_file_location(path, &confirmed.type, &confirmed.volume, &confirmed.folder,
                                                        confirmed.name) == 0)
              g_open.previous = confirmed;
            std::memcpy(g_open.first_file, g_open.previous.name, 256);
            g_open.first_pending = false;
            tbx_file_dialog_set_item_text(dialog, kPromptLine, item_text(1, kNumberedLastPrompt).c_str());
            return TRUE;  // the dialog stays for the last file
          }
          return FALSE;
        case kTbxFileDialogCancel:
          g_open.finished = true;
          return FALSE;
        default:
          return FALSE;
      }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (wparam != kPreviewArea || !item || item->itemAction != ODA_DRAWENTIRE) return FALSE;
      draw_open_preview(dialog, item->hDC, item->rcItem, g_open.previous, &g_open.drawn);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wparam) {
        case kNumberedBox:
          if (!g_open.numbered_allowed) return FALSE;
          g_open.numbered = !g_open.numbered;
          g_open.first_pending = true;
          tbx_file_dialog_set_item_value(dialog, kNumberedBox, g_open.numbered ? 1 : 0);
          tbx_file_dialog_enable_item(dialog, kBrowseButton, !g_open.numbered);
          tbx_file_dialog_set_item_text(dialog, kPromptLine,
                                        g_open.numbered ? item_text(1, kNumberedFirstPrompt).c_str() : "");
          return FALSE;
        case kBrowseButton:
          g_open.browse = true;
          g_open.finished = true;
          tbx_file_dialog_end(dialog, true);
          return FALSE;
        case kNameField:
          // Typed into the name field: an OK that does not insist on an existing file.
          tbx_file_dialog_skip_existence_check(dialog);
          tbx_file_dialog_end(dialog, true);
          return FALSE;
        case kPreviewArea:
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// The type list of the dialog: built on the first turn only.
OpenTypeList& dialog_types(const OpenRequest& request) {
  static OpenTypeList native_list, full_list, place_list;
  OpenTypeList& list = request.native_only ? native_list : request.for_place ? place_list : full_list;
  if (!list.frozen) {
    if (request.native_only) {
      list.Add(fourcc("RIFF"));
    } else {
      for (uint32_t t : kOpenDialogTypes) list.Add(t);
      if (!request.for_place) {
        for (uint32_t t : kOpenDialogMovieTypes) list.Add(t);
        // The formats file-format plug-ins read.
        for (PluginEntry* e = acquire_plugin_list().first; e; e = e->next)
          if (e->kind == kPluginItemAcquire) list.Add(e->file_type);
      }
    }
    list.frozen = 1;
  }
  return list;
}

// The dialog loop; false when it was cancelled. The chosen file goes into location.
bool run_open_dialog(FileLocation& location, const OpenRequest& request, std::string& name) {
  SavedSFState* state = SavedSFState::Instance();
  SavedFolderSlot& slot = state->Slot(request.native_only ? kNativeOpenDialogFolderSlot : kOpenDialogFolderSlot);
  if (slot.volume != 0) set_standard_dialog_folder(slot.volume, slot.folder_id);
  for (;;) {
    g_open = OpenDialogState{};
    g_open.numbered_allowed = !request.native_only && !request.for_place;
    unsigned char own_prompt[256] = {0};
    const unsigned char* prompt = request.prompt;
    if (!prompt) {
      get_indexed_pstring(own_prompt, kOpenPromptList, kOpenPromptItem);
      prompt = own_prompt;
    }
    OpenTypeList& types = dialog_types(request);
    const uint32_t all[1] = {kTbxAllFileTypes};
    tbx_set_file_dialog_types(1, 0, all);
    TbxFileReply reply;
    tbx_standard_get_file(ShortPoint{40, 40}, prompt, nullptr, types.count, types.types, &reply, kOpenDialogTemplate,
                          open_dialog_hook);
    // The list of every known type is this dialog's: the next file dialog offers its own types.
    tbx_set_file_dialog_types(0, -1, nullptr);
    g_open.finished = true;
    int16_t volume = 0;
    uint32_t folder = 0;
    if (reply.good) {
      g_open.current.type = reply.type;
      std::memcpy(g_open.current.name, reply.name, sizeof g_open.current.name);
      name = name_of(reply.name);
      if (request.for_place && request.path) *request.path = name;
      tbx_get_open_file_location(reply.workingFolder, &volume, &folder);
      g_open.current.volume = volume;
      g_open.current.folder = folder;
      if (!g_open.browse) break;
    } else if (!g_open.browse) {
      return false;
    } else {
      get_standard_dialog_folder(&volume, &folder);
      volume = static_cast<int16_t>(-volume);
    }
    // Browsing: the thumbnail browser of the foreign formats picks a file of the folder.
    unsigned char picked[256] = {};
    if (browse_for_document(volume, folder, request.native_only, picked)) {
      std::memcpy(g_open.current.name, picked, sizeof picked);
      g_open.current.volume = volume;
      g_open.current.folder = folder;
      name = name_of(picked);
      break;
    }
  }
  int16_t dialog_volume = 0;
  uint32_t dialog_folder = 0;
  get_standard_dialog_folder(&dialog_volume, &dialog_folder);
  slot = SavedFolderSlot{dialog_folder, dialog_volume};
  location.volume = g_open.current.volume;
  location.parentId = g_open.current.folder;
  set_pstring(location.name, std::string(reinterpret_cast<const char*>(g_open.current.name + 1), g_open.current.name[0]),
              kTbxFileLocationNameMax);
  return true;
}

// The document already shown in a window for the file, made current; true when there is one.
bool bring_open_document_forward(const FileLocation& location, const std::string& name) {
  canvas* c = document_in_window_for_file(location, name, nullptr);
  if (!c) return false;
  if (c != current_canvas) set_current_document(c);
  return true;
}

// After a revert: the document as read, nothing to undo, every view of it brought up to date.
void refresh_after_reopen(canvas* c) {
  rebuild_document_menus();
  update_menu_state();
  redraw_bound_controls(kUndoControls, false);
  erase_current_brush_ghost();
  rebuild_channels_list();
  refresh_layer_controls(true);
  update_canvas_area(c, c->bounds);
}

void forget_failed_recent_entry() {
  remove_opened_recent_file();
}

// The paper colour of non-native files: the contents' 'NEWP' record keeps it 18 bytes in.
uint32_t paper_for_foreign_file() {
  const int16_t saved = tbx_selected_resource_file();
  const int16_t file = preference_resource_file();
  if (file > 0) tbx_select_resource_file(file);
  uint32_t paper = new_image_settings().paper_color;
  if (TbxHandle h = tbx_find_resource_in_current_file(fourcc("NEWP"), 0)) {
    tbx_load_resource_data(h);
    if (*h && tbx_get_handle_size(h) >= kNewpPaperOffset + 4) std::memcpy(&paper, *h + kNewpPaperOffset, 4);
    tbx_release_resource_memory(h);
  }
  tbx_select_resource_file(saved);
  return paper;
}

// The reader of a code, for an open stream.
canvas* read_by_code(int16_t code, std::ifstream& in, const std::string& path, const OpenRequest& r,
                     bool* cancelled) {
  switch (code) {
    case kDocFileNative:
      return read_native_document(in, TQZStringUTF8(path), r.into_current, true, r.read_options[0] != 0,
                                  r.read_options[1] != 0, r.read_options[2] != 0, r.for_place, r.report_errors,
                                  cancelled);
    case kDocFileEps:
      return nullptr;
    default:
      return read_foreign_document(code, in, path, r.into_current, r.read_options[1], r.read_options[2], r.for_place,
                                   r.report_errors, cancelled);
  }
}

bool read_file(int16_t code, const std::string& path, const OpenRequest& request, canvas** out,
               bool* cancelled = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (request.report_errors) report_cannot_open(TQZStringUTF8(path));
    return false;
  }
  set_cursor_by_id(kBusyCursorId, 0);
  canvas* c = read_by_code(code, in, path, request, cancelled);
  if (!c) return false;
  c->file_info->SetType(code);
  if (c->resolution < 0.2f) c->resolution = 72.0f;
  if (out) *out = c;
  return true;
}

void remember_opened_document(canvas* c, const OpenRequest& request) {
  if (c && !request.native_only && request.remember_recent)
    add_recent_file(utf8_to_w(c->full_path()), utf8_to_w(c->file_name), c->window_bounds_text(), false);
}

// True when the location names the file at path (both made whole first, so that a folder
// reached two ways is still one folder).
bool same_file(const std::string& path, const FileLocation& location) {
  TQZStringUTF8 full;
  if (path.empty() || !path_from_file_spec(full, location)) return false;
  std::error_code error;
  const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  if (error) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::path(full.Bytes()), error);
  return !error && a == b;
}

}  // namespace

canvas* document_in_window_for_file(const FileLocation& location, const std::string& name, const canvas* except) {
  for (ListNode* n = document_list().next; n && n != &document_list(); n = n->next) {
    canvas* c = document_of_link(n);
    // A movie's window stands for its frame-stack file, whatever name the document carries: a
    // second record over the same file would write its own frames and header over the first's.
    if (c->frame_stack) {
      if (c != except && c->window && same_file(c->frame_stack->path, location)) return c;
      continue;
    }
    // An untitled document (or a template's or a recovered copy's) only carries a name; no file
    // lies behind its window.
    if (c == except || !c->window || !c->has_file || c->file_name != name) continue;
    FileLocation open;
    if (document_file_spec(c, &open) != 0 || open.volume != location.volume || open.parentId != location.parentId) continue;
    return c;
  }
  return nullptr;
}

bool open_by_type(const FileLocation& location, const OpenRequest& request, canvas** out, int16_t* out_code,
                  bool* cancelled) {
  if (out) *out = nullptr;
  if (cancelled) *cancelled = false;
  const int16_t code = doc_file_type_of_ostype(file_type_of(location));
  TQZStringUTF8 full;
  path_from_file_spec(full, location);
  if (code == -1) {
    if (request.report_errors) error_alert(kAlertCannotOpen);
    return false;
  }
  if (out_code) *out_code = code;
  canvas* c = nullptr;
  if (!read_file(code, full, request, &c, cancelled)) return false;
  const VolumeFolder folder{location.volume, location.parentId};
  set_document_folder_from_spec(c, &folder);
  if (request.path) c->set_file_name(*request.path);
  if (out) *out = c;
  return true;
}

bool open_path_by_type(const std::string& path, const OpenRequest& request, canvas** out, int16_t* out_code) {
  if (out) *out = nullptr;
  uint32_t type = 0;
  file_type_from_extension(file_name_of_path(TQZStringUTF8(path)), &type);
  const int16_t code = doc_file_type_of_ostype(type);
  if (code == -1) {
    error_alert(kAlertCannotOpen);
    return false;
  }
  if (out_code) *out_code = code;
  canvas* c = nullptr;
  if (!read_file(code, path, request, &c)) return false;
  c->set_path(path);
  if (out) *out = c;
  return true;
}

canvas* open_document(FileLocation* given, const OpenRequest& request) {
  FileLocation location = given ? *given : FileLocation{};
  std::string name = request.path ? *request.path : name_of(location.name);
  if (!given || (request.for_place && given->name[0] == 0)) {
    if (!run_open_dialog(location, request, name)) return nullptr;
    if (request.for_place) {
      if (given) *given = location;
      return kChoseForPlace;
    }
    if (g_open.numbered) {
      TQZStringUTF8 folder, last;
      folder_and_name_of_file_spec(folder, last, location.volume, location.parentId, location.name);
      open_numbered_files(folder, TQZStringUTF8(name_of(g_open.first_file)), last, request.read_options[1]);
      return nullptr;
    }
  }
  // A file read for placing is read afresh even while a window shows it: bringing that window
  // forward instead would leave the place command with nothing to place.
  if (!request.into_current && !request.native_only && !request.for_place &&
      bring_open_document_forward(location, name))
    return nullptr;
  // A document opened by its path takes the place of the welcome pages, at start-up too; a movie
  // or a plug-in's document is as much a document as a picture.
  no_document_opened() = 0;
  if (welcome_window()) close_welcome_window();
  if (!request.into_current) {
    const uint32_t type = file_type_of(location);
    if (type == fourcc("KWFS") || type == fourcc("MooV") || type == fourcc("AVI ")) {
      TQZStringUTF8 full;
      path_from_file_spec(full, location);
      // A movie document is as much a document opened as a picture, and its frame stack opens
      // again from the list like any other file.
      if (open_movie_file(type, full, request.report_errors)) remember_opened_document(current_canvas, request);
      return nullptr;
    }
    // A file-format plug-in builds its document itself, in a window of its own.
    if (PluginEntry* reader = file_format_item_for_type(acquire_plugin_list(), type)) {
      acquire_item_from_file(reader, location);
      return nullptr;
    }
  }
  OpenRequest named = request;
  std::string path_name = name;
  named.path = &path_name;
  canvas* c = nullptr;
  int16_t code = 0;
  bool cancelled = false;
  if (!open_by_type(location, named, &c, &code, &cancelled)) {
    release_cruiser(c);
    // A file the artist chose not to open after one of its questions still opens next time.
    if (!cancelled) forget_failed_recent_entry();
    return nullptr;
  }
  if (!c || RIP_instance().GetTileManager().GetTempFileOverflow()) {
    error_alert(kAlertCannotOpen);
    release_cruiser(c);
    forget_failed_recent_entry();
    return nullptr;
  }
  if (code != kDocFileNative) c->paper_colour = paper_for_foreign_file();
  // The readers name the current layer straight in the canvas, which starts out selected itself;
  // as when a layer is made current, the canvas row then stops being selected, so that only the
  // current layer's row shows highlighted.
  if (c->current_layer) c->selected = 0;
  // A new list starts at its top line, where a current layer far down the stack would be out of
  // sight and no row would show highlighted. Without a laid-out palette there is nothing to scroll.
  if (CFloThumbList::Instance().Height() > 0) refresh_layer_list(c);
  if (request.into_current) {
    set_document_changed(c->document_changed, false);
    free_undo_list(c->undo_records);
    free_undo_list(c->redo_records);
    refresh_after_reopen(c);
  } else {
    c->has_file = 1;
  }
  remember_opened_document(c, request);
  return c;
}

canvas* open_document(FileLocation* location, bool into_current, bool native_only, bool for_place, uint8_t read_option1,
                      uint8_t read_option2, uint8_t read_option3, bool report_errors, bool remember_recent,
                      std::string* path, const unsigned char* prompt) {
  OpenRequest r;
  r.into_current = into_current;
  r.native_only = native_only;
  r.for_place = for_place;
  r.read_options[0] = read_option1;
  r.read_options[1] = read_option2;
  r.read_options[2] = read_option3;
  r.report_errors = report_errors;
  r.remember_recent = remember_recent;
  r.path = path;
  r.prompt = prompt;
  return open_document(location, r);
}

bool open_and_show(FileLocation* location, bool report_errors, uint8_t read_option2, bool remember_recent,
                   const std::string* path) {
  std::string name = path ? *path : std::string();
  g_file_had_mask_bytes = 0;
  canvas* c = open_document(location, false, false, false, 1, read_option2, 0, report_errors, remember_recent,
                            path ? &name : nullptr, nullptr);
  if (!c || c == kChoseForPlace) return false;
  return finish_document_open(c);
}

int32_t open_finder_file(const unsigned char* name, int16_t volume, uint32_t folder_id, bool print, uint8_t* printed) {
  FileLocation location;
  const TbxResult made = tbx_make_fsspec(volume, folder_id, name, &location);
  if (made != 0) return made;
  return open_external_file(&location, print, true, printed);
}

int32_t open_external_file(FileLocation* location, bool print, bool libraries_ignored, uint8_t* printed) {
  close_welcome_window();
  uint32_t type = 0;
  if (location && !check_and_type_file(*location, &type, true)) return 0;
  static const uint32_t kLibraryTypes[] = {fourcc("KWBL"), fourcc("KWGZ"), fourcc("KWPB"), fourcc("KWPF"),
                                           fourcc("KWPP"), fourcc("KWSE"), fourcc("KWWZ"), fourcc("NOZL"),
                                           fourcc("J4SD"), fourcc("PATL"), fourcc("PICD")};
  // An image portfolio opened becomes the portfolio's library.
  if (type == kImagePortfolioSignature && location && !print) {
    if (set_image_portfolio_library(location->name, location->volume, location->parentId)) {
      record_portfolio_change(location->name);
      refresh_image_portfolio_list();
    }
    return 0;
  }
  if (std::find(std::begin(kLibraryTypes), std::end(kLibraryTypes), type) != std::end(kLibraryTypes)) {
    if (print) error_alert(kLibraryPrintAlert);
    (void)libraries_ignored;
    return 0;
  }
  if (type == fourcc("MSWT") || type == fourcc("SCRT")) return import_mixer_file(*location, type) ? 0 : 1;
  if (type == fourcc("BWS ")) return import_workspace_file(*location) ? 0 : 1;
  bool opened = false;
  if (location) {
    TQZStringUTF8 name;
    name.FromPPtr(location->name);
    const std::string path = name;
    opened = open_and_show(location, true, new_image_settings().paper_color != 0, true, &path);
  } else {
    opened = open_and_show(nullptr, true, new_image_settings().paper_color != 0, true, nullptr);
  }
  if (opened && print) {
    print_current_document(printed && *printed);
    close_current_document(true);
    if (printed) *printed = 0;
  }
  return opened ? 0 : 1;
}
