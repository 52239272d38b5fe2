/*
 * Moves patterns between the library and document windows in both directions. check_out_pattern
 * fetches the current pattern, scales it when needed, makes it the clone source and opens a window
 * on it. add_image_to_pattern_library goes the other way: it asks for a name, turns the current
 * document into a layer with opaque pixels, stores that and selects it.
 */
#include "content/pattern_check_out.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/library_folders.h"
#include "content/library_item_cells.h"
#include "content/library_item_naming.h"
#include "content/pattern_modes.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "kernel_paths.h"
#include "PicDB/picture_database.h"
#include "tbx_file.h"
#include "Framework/CStringSubstitution.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr uint32_t kEmptyPaper = 0xFF000000;

// The document resampled at the scale, with the pattern's tiling and its offsets scaled; the
// document itself when the scaled one cannot be made.
canvas* scaled_document(canvas* document, int32_t scale) {
  // Each side is held between 1 and 8191, so a small scale cannot give an empty canvas, and a side
  // of 5000 at double size is cut to 8191.
  const auto height = static_cast<int16_t>(std::clamp<int32_t>(scale_16_16(document->height, scale), 1, 8191));
  const auto width = static_cast<int16_t>(std::clamp<int32_t>(scale_16_16(document->width, scale), 1, 8191));
  canvas* scaled = create_canvas(height, width, document->folder_path() + document->name, kEmptyPaper, false);
  // The caller is left with one document to own either way. On success the original is released
  // below, so its pointer must not be used after the call; the result replaces it.
  if (!scaled) return document;
  resample_picture_into(document, scaled);
  scaled->wrap_around = document->wrap_around;
  scaled->wrap_values[0] = document->wrap_values[0];
  // Entry 0 is the tiling type and was copied unscaled. Entry 1 is the shift in pixels, which has
  // to grow or shrink with the tile.
  for (int i = 1; i < 4; ++i) scaled->wrap_values[i] = static_cast<int16_t>(scale_16_16(document->wrap_values[i], scale));
  release_cruiser(document);
  return scaled;
}

// Clears the top byte of each pixel in place, zero standing for opaque, and keeps the colour
// bytes.
void opaque_pattern_pixels(layer* item) {
  IPictureDatabase* pixels = item->plane_database(plane_colour);
  if (!pixels) return;
  std::vector<uint32_t> row(static_cast<size_t>(item->width));
  for (int16_t y = 0; y < item->height; ++y) {
    pixels->pb_get(y, 0, item->width, row.data());
    for (uint32_t& pixel : row) pixel &= 0x00FFFFFFu;
    pixels->pb_put(y, 0, item->width, row.data());
  }
}

constexpr int16_t kAlertReplacePattern = 134;
constexpr int16_t kMessages = 1;
constexpr int16_t kPatternNameNote = 525;

}  // namespace

void add_image_to_pattern_library() {
  canvas* document = current_canvas;
  ItemLibraryFile* library = library_folder_item(LibraryFolderKind::patterns).GetSecondLibrary();
  // wrap_around marks a document as a pattern. Without it, or without a writable second library,
  // the call ends silently.
  if (!document || !document->wrap_around || !library || library->read_only) return;
  std::string name = document->file_name;
  unsigned char note[256] = {};
  get_indexed_pstring(note, kMessages, kPatternNameNote);
  const std::string note_text(reinterpret_cast<const char*>(note + 1), note[0]);
  if (!ask_library_item_name(kPatternNameDialog, name, &note_text)) return;
  unsigned char item_name[256] = {};
  // The length has to fit in one byte, so a longer name is cut to 255 bytes, which together with
  // the length byte just fill the array.
  item_name[0] = static_cast<unsigned char>(std::min<size_t>(name.size(), 255));
  std::memcpy(item_name + 1, name.data(), item_name[0]);
  if (!may_store_library_item(library, item_name, kAlertReplacePattern)) return;
  // The library stores layers: the document goes in as a layer of its pixels and tiling.
  layer* item = library_layer_of(document);
  if (!item) return;
  // The document's top byte is its selection, not the pattern's transparency: kept, a selection
  // made while working on the pattern cut the stored tile down to the selected part.
  opaque_pattern_pixels(item);
  ItemRef stored;
  add_library_item(library, item, item_name, true, 0, 0, &stored);
  release_cruiser(item);
  refresh_pattern_selector();
  select_pattern_cell_by_name(item_name);
}

void check_out_pattern() {
  CurrentPatternState& s = current_pattern_state();
  canvas* document = check_out_library_document(LibraryFolderKind::patterns, s.name, &s.reference);
  if (!document) {
    update_menu_state();
    return;
  }
  // 0x10000 is a scale of 1, at which the stored pattern is opened without resampling.
  if (s.scale != 0x10000) document = scaled_document(document, s.scale);
  name_checked_out_document(document, s.name);
  use_pattern_as_clone_source(document);
  // If no window takes the document, it still belongs to this function and has to be released.
  if (!open_document_window(document, false, std::string())) {
    release_cruiser(document);
    update_menu_state();
    return;
  }
  // Recorded after the window has opened, so a failed check-out leaves no record. The record
  // carries no parameters: replaying it uses the pattern and scale that are current then.
  const ScriptRecordHeader header{kCheckOutPatternOpcode, 0, kRecordHeaderBytes};
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  update_menu_state();
}

// The record is its header alone, so print and play read nothing from the session.
bool check_out_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kCheckOutPatternOpcode, 0, kRecordHeaderBytes};
      put_or_record(cursor->session ? cursor->session : session, &header, kRecordHeaderBytes, kScriptHeader);
      return true;
    }
    case kScriptPrint:
      script_print_line("check_out_pattern\n");
      return true;
    case kScriptPlay:
      check_out_pattern();
      return true;
    default:
      return true;
  }
}
