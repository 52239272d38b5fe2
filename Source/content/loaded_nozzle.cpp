#include "content/loaded_nozzle.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "content/nozzle_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "files/saved_sf_state.h"
#include "paint/stroke_loop.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "scripts/session_paths.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr int16_t kAlertNoDialog = 217;
constexpr int16_t kAlertNoNozzleFile = 333;
constexpr int16_t kAlertNoCaption = 334;
constexpr int16_t kMessages = 1;
constexpr int16_t kNozzleFilePrompt = 332;
constexpr int16_t kNozzleFileLabel = 254;
constexpr int16_t kOk = 1, kCancel = 2;
constexpr int16_t kLayoutItemCount = 6;  // cell width, cell height, rank, three item counts

// The image hose reads the loaded nozzle from the engine's nozzle parameters: the rank first,
// then the item counts of the three ranks, and the counters it steps through the cells with.
void hand_to_hose(LoadedNozzle& n) {
  StructuredCloneParams& p = nozzle_params;
  p.cells_across = n.layout.columns;
  p.cell_width = n.layout.cell_width;
  p.cell_height = n.layout.cell_height;
  p.rank[0] = n.layout.rank;
  for (int i = 0; i < 3; ++i) {
    p.rank[i + 1] = n.layout.item_count[i];
    p.nozzle_counters[i] = &n.stepping[i];
  }
  p.nozzle_flags = n.use_brush_grid ? kNozzleUseBrushGrid : 0;
  p.nozzle = n.nozzle;
}

bool allocate_row_buffers(LoadedNozzle& n) {
  const int16_t width = std::max<int16_t>(n.layout.cell_width, 1);
  for (auto& buffer : n.row_buffers) {
    buffer.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width)]);
    if (!buffer) return false;
  }
  n.buffer_width = width;
  return true;
}

void show_nozzle_name(const std::string& name, bool now) {
  unsigned char shown[256] = {};
  shown[0] = static_cast<unsigned char>(std::min<size_t>(name.size(), 255));
  std::memcpy(shown + 1, name.data(), shown[0]);
  set_bound_controls_text(kNozzleNameControl, shown, now);
}

void put_load_nozzle(ScriptSession* session) {
  const LoadedNozzle& n = loaded_nozzle();
  const std::string name = n.file_name.substr(0, 255);
  if (session) session_put_pstring_record(session, kLoadNozzleOpcode, name);
  else record_pstring(kLoadNozzleOpcode, name);
}

// A picture opened from a file becomes the loaded nozzle with its layout already read; false
// (nothing loaded, the picture released) when the row buffers cannot be had.
bool take_nozzle_file(canvas* nozzle) {
  LoadedNozzle& n = loaded_nozzle();
  n.nozzle = nozzle;
  if (!allocate_row_buffers(n)) return false;
  n.from_file = true;
  n.file_name = nozzle->file_name;
  hand_to_hose(n);
  return true;
}

enum class LayoutAnswer { accepted, cancelled, missing };

void set_field(TbxDialogPtr d, int16_t item, int16_t value) { set_item_text_number(dialog_item_handle(d, item), value); }

bool read_field(TbxDialogPtr d, int16_t item, int16_t* value) {
  int32_t read = 0;
  // No range: a refusal beeps in the dialog, never an alert over it.
  if (!read_item_long_checked(dialog_item_handle(d, item), &read, 0, -1) || read < -32768 || read > 32767) return false;
  *value = static_cast<int16_t>(read);
  return true;
}

// The label beside a field selects the field's text.
int16_t field_of_label(int16_t item) {
  switch (item) {
    case 10: case 12: return 3;
    case 11: case 13: return 4;
    case 14: return 5;
    case 15: case 16: return 6;
    case 17: case 18: return 7;
    case 19: case 20: return 8;
    default: return 0;
  }
}

LayoutAnswer run_layout_dialog(const picture* nozzle, ImageHoseLayout& layout) {
  TbxDialogPtr d = new_dialog_centered(kNozzleLayoutDialog, nullptr, kTbxInFront);
  if (!d) return LayoutAnswer::missing;
  OwnedDialog owner(d);
  set_field(d, kLayoutCellWidthItem, nozzle->width);
  set_field(d, kLayoutCellWidthItem + 1, nozzle->height);
  for (int16_t item = kLayoutRankItem; item < kLayoutFirstCountItem + 3; ++item) set_field(d, item, 1);
  tbx_select_item_text(d, kLayoutCellWidthItem, 0, 32767);
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);
  LayoutAnswer answer = LayoutAnswer::cancelled;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancel) break;
    if (item == kOk) {
      ImageHoseLayout entered;
      bool read = read_field(d, kLayoutCellWidthItem, &entered.cell_width) &&
                  read_field(d, kLayoutCellWidthItem + 1, &entered.cell_height) &&
                  read_field(d, kLayoutRankItem, &entered.rank);
      for (int i = 0; read && i < 3; ++i)
        read = read_field(d, static_cast<int16_t>(kLayoutFirstCountItem + i), &entered.item_count[i]);
      if (!read || !layout_entry_acceptable(entered, nozzle->width, nozzle->height)) {
        tbx_beep(1);
        continue;
      }
      // The caption names the counts of the ranks in use only: the nozzle is what its file
      // reads back as, here and in the library it may be added to.
      for (int i = entered.rank; i < 3; ++i) entered.item_count[i] = 1;
      layout = entered;
      answer = LayoutAnswer::accepted;
      break;
    }
    if (const int16_t field = field_of_label(item)) tbx_select_item_text(d, field, 0, 32767);
  }
  restore_key_script(saved_script);
  return answer;
}

// Where a nozzle file of that name may lie: in the folder Load Nozzle's dialog last showed, then
// in the one the open dialog of every kind did; none when the dialogs remember no folder.
std::vector<FileLocation> remembered_nozzle_locations(const unsigned char* file_name) {
  std::vector<FileLocation> locations;
  SavedSFState* state = saved_sf_state();
  if (!state) return locations;
  for (int slot : {kNativeOpenDialogFolderSlot, kOpenDialogFolderSlot}) {
    const SavedFolderSlot& folder = state->Slot(slot);
    if (folder.volume == 0) continue;
    FileLocation location;
    location.volume = static_cast<int16_t>(-folder.volume);
    location.parentId = folder.folder_id;
    const int count = std::min<int>(file_name[0], kTbxFileLocationNameMax);
    location.name[0] = static_cast<unsigned char>(count);
    std::memcpy(location.name + 1, file_name + 1, static_cast<size_t>(count));
    locations.push_back(location);
  }
  return locations;
}

canvas* opened(canvas* c) { return c == kChoseForPlace ? nullptr : c; }

// A nozzle is read as a native file of its own, never taken from a window showing that file:
// that window's document stays the person's to paint on and close.
OpenRequest nozzle_request() {
  OpenRequest request;
  request.native_only = true;
  return request;
}

}  // namespace

LoadedNozzle& loaded_nozzle() {
  static LoadedNozzle nozzle;
  return nozzle;
}

void release_loaded_nozzle() {
  LoadedNozzle& n = loaded_nozzle();
  if (n.nozzle && n.nozzle != current_nozzle_picture()) {
    if (clone_source == n.nozzle) clone_source = nullptr;
    release_cruiser(n.nozzle);
  }
  n.nozzle = nullptr;
  for (auto& buffer : n.row_buffers) buffer.reset();
  n.buffer_width = 0;
  n.from_file = false;
  n.file_name.clear();
  nozzle_params.nozzle = nullptr;
}

bool layout_entry_acceptable(const ImageHoseLayout& layout, int16_t picture_width, int16_t picture_height) {
  if (layout.cell_width < 1 || layout.cell_height < 1) return false;
  if (picture_width % layout.cell_width != 0 || picture_height % layout.cell_height != 0) return false;
  if (layout.rank < 1 || layout.rank > 3) return false;
  for (int16_t count : layout.item_count)
    if (count < 1 || count > kLargestLayoutCount) return false;
  const int32_t cells = static_cast<int32_t>(picture_width / layout.cell_width) * (picture_height / layout.cell_height);
  int32_t items = 1;
  for (int i = 0; i < layout.rank; ++i) items *= layout.item_count[i];
  return cells >= items;
}

bool load_current_nozzle() {
  release_loaded_nozzle();
  canvas* nozzle = opened(open_document(nullptr, nozzle_request()));
  if (!nozzle) {
    show_nozzle_name(std::string(), true);
    return false;
  }
  LoadedNozzle& n = loaded_nozzle();
  if (!parse_image_hose_caption(nozzle->note, nozzle->width, nozzle->height, n.layout)) {
    const LayoutAnswer answer = run_layout_dialog(nozzle, n.layout);
    if (answer != LayoutAnswer::accepted) {
      if (answer == LayoutAnswer::missing) error_alert(kAlertNoDialog);
      release_cruiser(nozzle);
      return false;
    }
    // The file carries its layout from now on, so it loads without asking again.
    fit_image_hose_layout(n.layout, nozzle->width, nozzle->height);
    nozzle->set_note(format_image_hose_caption(n.layout));
    // Saved as a person's save is, which keeps the document's own texts with it.
    save_document(nozzle, 0, true, create_backup_on_save(), false);
  }
  if (!take_nozzle_file(nozzle)) {
    error_alert(kOutOfMemoryAlert);
    release_loaded_nozzle();
    return false;
  }
  restart_nozzle_stepping();
  show_nozzle_name(nozzle->name, false);
  record_load_nozzle();
  return true;
}

bool load_nozzle_file(const unsigned char* file_name) {
  release_loaded_nozzle();
  canvas* nozzle = nullptr;
  if (file_name && file_name[0]) {
    for (FileLocation& location : remembered_nozzle_locations(file_name)) {
      OpenRequest quiet = nozzle_request();
      quiet.report_errors = false;
      quiet.remember_recent = false;
      if ((nozzle = opened(open_document(&location, quiet)))) break;
    }
  }
  while (!nozzle) {
    unsigned char prompt[256] = {};
    get_indexed_pstring(prompt, kMessages, kNozzleFilePrompt);
    OpenRequest asked = nozzle_request();
    asked.remember_recent = false;
    asked.prompt = prompt;
    std::string chosen;
    FileLocation picked;
    asked.for_place = true;
    asked.path = &chosen;
    if (open_document(&picked, asked) != kChoseForPlace) {
      error_alert(kAlertNoNozzleFile);
      return false;
    }
    OpenRequest reading = nozzle_request();
    reading.remember_recent = false;
    nozzle = opened(open_document(&picked, reading));
  }
  LoadedNozzle& n = loaded_nozzle();
  if (!parse_image_hose_caption(nozzle->note, nozzle->width, nozzle->height, n.layout)) {
    error_alert(kAlertNoCaption);
    release_cruiser(nozzle);
    return false;
  }
  if (!take_nozzle_file(nozzle)) {
    release_loaded_nozzle();
    show_nozzle_name(std::string(), true);
    return false;
  }
  // A script names its nozzle file at its start: its strokes step through the cells from the
  // first, as they did while it was recorded.
  restart_nozzle_stepping();
  show_nozzle_name(nozzle->name, true);
  record_load_nozzle();
  return true;
}

bool use_library_nozzle() {
  release_loaded_nozzle();
  const CurrentNozzleState& library = current_nozzle_state();
  if (!library.nozzle) return false;
  LoadedNozzle& n = loaded_nozzle();
  n.nozzle = library.nozzle;
  n.layout = library.layout;
  n.use_brush_grid = library.use_brush_grid;
  if (!fit_image_hose_layout(n.layout, n.nozzle->width, n.nozzle->height)) {
    // A layout its picture cannot hold would step the hose outside the cells.
    n.nozzle = nullptr;
    return false;
  }
  if (!allocate_row_buffers(n)) {
    error_alert(kOutOfMemoryAlert);
    release_loaded_nozzle();
    return false;
  }
  restart_nozzle_stepping();
  hand_to_hose(n);
  show_nozzle_name(n.nozzle->name, false);
  return true;
}

void restart_nozzle_stepping() {
  for (int32_t& counter : loaded_nozzle().stepping) counter = 0;
}

void record_load_nozzle() {
  if (any_session_recording() && loaded_nozzle().from_file) put_load_nozzle(nullptr);
}

void write_load_nozzle(ScriptSession* session) {
  if (session && loaded_nozzle().from_file) put_load_nozzle(session);
}

bool load_nozzle_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char name[256] = {};
      if (!cursor || !script_parse_quoted_pstring(cursor, name, "load_nozzle")) return false;
      ScriptSession* target = cursor->session ? cursor->session : session;
      if (target) session_put_pstring_record(target, kLoadNozzleOpcode, name);
      else record_pstring(kLoadNozzleOpcode, name);
      return true;
    }
    case kScriptPrint: {
      unsigned char name[256] = {};
      if (!header || !session_get_padded_pstring(session, header->length - kRecordHeaderBytes, name, true)) return false;
      script_print_path_line(name, [](const std::string& text) { return "load_nozzle " + text + "\n"; });
      return true;
    }
    case kScriptPlay: {
      unsigned char name[256] = {};
      if (!header || !session_get_padded_pstring(session, header->length - kRecordHeaderBytes, name, true)) return false;
      return load_nozzle_file(name);
    }
    case kScriptDescribe:
      if (header)
        describe_script_data_block(kNozzleFileLabel, session_tell(session), header->length - kRecordHeaderBytes);
      return true;
    default:
      return true;
  }
}
