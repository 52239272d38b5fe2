/*
 * Writes, prints, parses and replays the script records that choose a pattern or a nozzle from a
 * library, and puts items carried in item bodies into library files. Both kinds share one set of
 * functions, steered by a constant ChangeKind; the functions after the unnamed namespace are thin
 * wrappers that pass the right one. Library names are recorded in a script form and turned back
 * into the program form before a file is looked up. On playback a body first makes sure that its
 * item exists, and the change record then switches the library if need be, selects the item and
 * may rescale it.
 */
#include "content/library_change_scripts.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/files/volumes.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "content/current_nozzle.h"
#include "content/item_library_file.h"
#include "content/library_folders.h"
#include "content/library_prompts.h"
#include "content/loaded_nozzle.h"
#include "content/name_pair_records.h"
#include "content/nozzle_selector.h"
#include "content/pattern_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "files/movies/frame_navigation.h"
#include "Framework/CStringSubstitution.h"
#include "paint/clone_points.h"
#include "plugins/plugin_flags.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "PicDB/picture_database.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_text.h"

namespace {

constexpr int16_t kProgramFilesList = 3;
// Playing a change record from a script with a lower major version stops all playback.
constexpr int16_t kFirstChangeVersion = 7;
constexpr int16_t kMoviePlaybackKind = 3;
constexpr int32_t kLargestItemBody = 1000000;
// Pixels start right after the header. Of these 88 bytes the code reads words 0 to 5: height,
// width and the four wrap values.
constexpr int32_t kPatternBodyHeaderBytes = 88;
// Of these 112 bytes the code reads words 0 to 10: height, width, the cell layout and the grid
// flag.
constexpr int32_t kNozzleBodyHeaderBytes = 112;

// What tells the two kinds apart.
struct ChangeKind {
  int16_t opcode;
  const char* keyword;
  int16_t script_name_item;  // its program form is the next item
  int16_t marker_list;       // the substitution list of the default library's item names
  int16_t prompt_type;       // of the library prompt
  int16_t library_label, item_label;
  // Picks the folder state and, in most functions, the branch as well: any value but patterns is
  // handled as nozzles.
  LibraryFolderKind folders;
};
// Item 39 of the program file list is the script form of the default library's name and item 40
// the program form; nozzles use 41 and 42 in the same way.
constexpr ChangeKind kPatternChange{kPatternChangeOpcode, "pattern_change", 39, 17001, 9, 340, 341,
                                    LibraryFolderKind::patterns};
constexpr ChangeKind kNozzleChange{kNozzleChangeOpcode, "nozzle_change", 41, 17000, 10, 337, 338,
                                   LibraryFolderKind::nozzles};

// Names are length-prefixed. The lengths are compared first, so memcmp never reads past the
// shorter name, and two empty names are equal.
bool same_name(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Copies the length byte and the text, so a name of 3 characters moves 4 bytes. The target must
// have room for the longest name the source can hold, up to 256 bytes.
void copy_name(const unsigned char* from, unsigned char* to) { std::memmove(to, from, static_cast<size_t>(from[0]) + 1); }

// Swaps the name in place only when it equals the default library's name in the other form; other
// names stay as they are, as does every name when either string cannot be read. Translating twice
// in the same direction therefore does no harm. The buffer must have room for the replacement,
// which may be longer.
void translate(const ChangeKind& kind, unsigned char* name, bool to_script) {
  unsigned char script[256] = {}, program[256] = {};
  if (!get_indexed_pstring_plain(script, kProgramFilesList, kind.script_name_item) ||
      !get_indexed_pstring_plain(program, kProgramFilesList, static_cast<int16_t>(kind.script_name_item + 1)))
    return;
  if (to_script && same_name(name, program)) copy_name(script, name);
  else if (!to_script && same_name(name, script)) copy_name(program, name);
}

// The one place where change records are written, so the library name goes through translation
// here and callers pass the program form. The translation works on a copy, which leaves the
// caller's name alone. A missing name writes nothing and sets no flag.
void put_change(const ChangeKind& kind, ScriptSession* session, const unsigned char* library, const unsigned char* item) {
  if (!library || !item) return;
  unsigned char recorded[256] = {};
  copy_name(library, recorded);
  translate(kind, recorded, true);
  put_name_pair_record(session, kind.opcode, recorded, item);
  if (kind.opcode == kPatternChangeOpcode) pending_change_flags |= kPendingPatternChanged;
}

bool library_has(ItemLibraryFile* file, const unsigned char* item) {
  ItemRef found;
  return file && find_library_item(file, item, &found);
}

// The index counts 4-byte words, so word 10 is at byte 40. memcpy is used because the body need
// not be aligned for a uint32_t; the value is taken in this machine's byte order.
uint32_t body_word(const uint8_t* body, int word) {
  uint32_t v = 0;
  std::memcpy(&v, body + 4 * word, 4);
  return v;
}

// The layer a body describes, or null when the body is too short for its header's size.
layer* layer_from_body(const ChangeKind& kind, const uint8_t* body, int32_t size) {
  const bool patterns = kind.folders == LibraryFolderKind::patterns;
  const int32_t header = patterns ? kPatternBodyHeaderBytes : kNozzleBodyHeaderBytes;
  if (!body || size < header) return nullptr;
  const uint32_t height = body_word(body, 0), width = body_word(body, 1);
  // Sizes end up in int16_t parameters, so 32767 is the largest that survives the casts below.
  if (height == 0 || width == 0 || height > 32767 || width > 32767) return nullptr;
  // The header check above keeps size - header from going negative, and the product is taken in 64
  // bits. A pattern of 10 by 20 needs 88 + 10 * 20 * 4 = 888 bytes; extra bytes at the end are
  // accepted.
  if (static_cast<uint64_t>(size - header) < uint64_t{height} * width * 4) return nullptr;
  layer* l = create_layer(static_cast<int16_t>(height), static_cast<int16_t>(width), 0xFF000000);
  if (!l) return nullptr;
  if (patterns) {
    l->wrap_around = 1;
    // Words 2 to 5 are wrap values in a pattern body but cell size, rank and first count in a
    // nozzle body, so the two headers cannot be read alike.
    for (int i = 0; i < 4; ++i) l->wrap_values[i] = static_cast<int16_t>(body_word(body, 2 + i));
  }
  // Each row passes through this buffer because the body's pixels may not be aligned for uint32_t
  // access.
  std::vector<uint32_t> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(row.data(), body + header + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(width), row.data());
  }
  return l;
}

// The item goes into the file; a nozzle's layout comes from the body's header for as long as the
// library takes it from the nozzle state.
bool add_item_from_body(const ChangeKind& kind, ItemLibraryFile* file, layer* item, const unsigned char* name,
                        const uint8_t* body) {
  if (file->read_only) return false;
  ItemRef stored;
  if (kind.folders == LibraryFolderKind::patterns) {
    add_library_item(file, item, name, true, 0, 0, &stored);
    // add_library_item returns nothing; a failure shows only as block -1 in the reference.
    return stored.block >= 0;
  }
  CurrentNozzleState& state = current_nozzle_state();
  LoadedNozzle& loaded = loaded_nozzle();
  // Layout and grid flag are kept twice, in the current nozzle state and in the loaded nozzle.
  // Both are saved, overwritten for the one call and put back, so the user's own nozzle comes out
  // unchanged. An early return added between here and the restore would leave the item's layout in
  // force.
  const ImageHoseLayout saved_layout = state.layout, saved_loaded_layout = loaded.layout;
  const uint8_t saved_grid = state.use_brush_grid, saved_loaded_grid = loaded.use_brush_grid;
  ImageHoseLayout layout;
  layout.cell_width = static_cast<int16_t>(body_word(body, 2));
  layout.cell_height = static_cast<int16_t>(body_word(body, 3));
  layout.rank = static_cast<int16_t>(body_word(body, 4));
  for (int i = 0; i < 3; ++i) layout.item_count[i] = static_cast<int16_t>(body_word(body, 5 + i));
  layout.columns = static_cast<int16_t>(body_word(body, 8));
  layout.rows = static_cast<int16_t>(body_word(body, 9));
  const uint8_t grid = body_word(body, 10) != 0 ? 1 : 0;
  state.layout = loaded.layout = layout;
  state.use_brush_grid = loaded.use_brush_grid = grid;
  add_library_item(file, item, name, true, 0, 0, &stored);
  state.layout = saved_layout;
  loaded.layout = saved_loaded_layout;
  state.use_brush_grid = saved_grid;
  loaded.use_brush_grid = saved_loaded_grid;
  return stored.block >= 0;
}

// Tells whether the library has the item and, unless check_only is set, adds it from the body when
// it is missing. The item buffer is both input and output: it may come back holding a substituted
// name, even when the result is false, so it needs room for 256 bytes.
bool ensure_item(const ChangeKind& kind, bool check_only, const unsigned char* library, unsigned char* item,
                 const uint8_t* body, int32_t body_size) {
  unsigned char name[256] = {};
  copy_name(library, name);
  translate(kind, name, false);
  const bool patterns = kind.folders == LibraryFolderKind::patterns;
  // The library in use is already held open by its folder, so its files are searched there instead
  // of being opened a second time.
  const bool current = same_name(name, patterns ? pattern_library_name() : nozzle_library_name());
  const LibraryFolderState& state = library_folder_state(kind.folders);
  const uint32_t signature = patterns ? kPatternLibrarySignature : kNozzleLibrarySignature;
  for (bool marker_tried = false;; marker_tried = true) {
    ItemLibraryFile* file = nullptr;
    bool opened_here = false, found = false;
    if (current) {
      PortfolioFolder& folder = library_folder_item(kind.folders);
      // The file searched last is the one a new item goes into.
      file = folder.GetFirstLibrary();
      found = library_has(file, item);
      if (!found && folder.GetSecondLibrary()) {
        file = folder.GetSecondLibrary();
        found = library_has(file, item);
      }
    } else {
      const auto folder_id = static_cast<uint32_t>(state.second_folder);
      file = open_item_library(name, state.second_volume, folder_id);
      if (!file) {
        // A check must leave the disk as it was, so a library file is created only when an item is
        // to be stored.
        if (check_only) return false;
        if (!create_item_library(name, state.second_volume, folder_id, signature)) return false;
        file = open_item_library(name, state.second_volume, folder_id);
        if (!file) return false;
      }
      opened_here = true;
      found = library_has(file, item);
    }
    // Closes only a file opened in this pass; the folder's libraries stay open for their other
    // users.
    const auto close = [&] {
      if (opened_here) close_item_library(file);
    };
    if (found) {
      close();
      return true;
    }
    unsigned char marker[256] = {};
    // The first pass looks for the name as given. If that fails and a marker can be made, the
    // marker replaces the name and the search starts over; the loop step then sets marker_tried,
    // so there is no third pass. The file is closed before continue because the next pass opens it
    // again. An item still missing is stored under the marker name.
    if (!marker_tried && CStringSubstitution::Instance()->MakeMarker(item, kind.marker_list, marker)) {
      copy_name(marker, item);
      close();
      continue;
    }
    // file is null here only when the library is the current one and its folder has neither a
    // first nor a second library.
    if (check_only || !file) {
      close();
      return false;
    }
    layer* made = layer_from_body(kind, body, body_size);
    if (!made) {
      close();
      return false;
    }
    const bool added = add_item_from_body(kind, file, made, item, body);
    // The layer served only as the source for the stored item, so it is released whether or not
    // the item was added.
    release_cruiser(made);
    if (opened_here) close_item_library(file);
    else if (patterns) refresh_pattern_selector();
    else refresh_nozzle_selector();
    flush_volume(state.second_volume);
    flush_volume(state.first_volume);
    return added;
  }
}

bool play_change(const ChangeKind& kind, ScriptSession* session, const ScriptRecordHeader& header,
                 const PlaybackNode* node) {
  unsigned char library[256] = {}, item[256] = {};
  if (!read_name_pair_record(session, header, library, item)) return false;
  // The version stored with the playback node wins; script_version_major is the fallback when
  // there is no node or the node has none.
  const int16_t version = node && node->has_script_version ? node->script_version : script_version_major();
  if (version < kFirstChangeVersion) {
    stop_all_playback = 1;
    return false;
  }
  // Only a check, with no body to add from. It translates its own copy of the library name but may
  // replace item, so the prompt and the selection below use the substituted name.
  if (!ensure_item(kind, true, library, item, nullptr, 0)) {
    // Confirming the prompt skips this record and lets the script go on with the selection
    // unchanged; declining stops all playback.
    if (confirm_library_action(kind.prompt_type, item, 0)) return true;
    stop_all_playback = 1;
    return false;
  }
  const bool patterns = kind.folders == LibraryFolderKind::patterns;
  translate(kind, library, false);
  if (!same_name(library, patterns ? pattern_library_name() : nozzle_library_name())) {
    const LibraryFolderState& state = library_folder_state(kind.folders);
    PortfolioFolder& folder = library_folder_item(kind.folders);
    auto* named = new portfolio_folder(nullptr, state.second_volume, static_cast<uint32_t>(state.second_folder),
                                       folder.Signature(), nullptr, library);
    // A folder object without a library means that the file could not be opened, so it is
    // discarded before the current second library is touched.
    if (!named->library) {
      delete named;
      stop_all_playback = 1;
      return false;
    }
    folder.SetSecondLibrary(named);
    if (patterns) {
      refresh_pattern_selector();
      // The switch of library is reported with the name that is current after the refresh, before
      // the item of this record is selected.
      record_pattern_change(library, current_pattern_name());
    } else {
      refresh_nozzle_selector();
      record_nozzle_change(library, current_nozzle_name());
    }
  }
  const bool keep = node && node->kind == kMoviePlaybackKind && movie_clone_sync().active;
  if (patterns) {
    // A matching name is not enough: the clone source must also be the pattern's own picture and
    // not a canvas. If the source has been moved elsewhere, the pattern is selected again although
    // its name is the same.
    const bool already = same_name(item, current_pattern_name()) && clone_source &&
                         clone_source == current_pattern_picture() && !dynamic_cast<canvas*>(clone_source);
    if (!already) select_pattern_by_name(item, keep);
  } else if (!same_name(item, current_nozzle_name())) {
    select_nozzle_by_name(item);
  } else {
    // The item is the library's current one already: the hose takes it again, in place of a
    // nozzle read from its own file since, and steps through it from its first cells, as the
    // recording did after this record.
    use_library_nozzle();
  }
  // With mapping active the item is loaded again at the node's scale, for which only scale_h is
  // read. The scale is stored and the reference cleared to block -1 before the load, which fills
  // the reference in again from the name.
  if (node && node->mapping_active) {
    if (patterns) {
      CurrentPatternState& s = current_pattern_state();
      s.scale = node->scale_h;
      // This compares against the pattern held before the reload, so it has to come first.
      if (s.pattern && clone_source == s.pattern) reset_clone_points();
      set_bound_controls_long(kPatternScaleControl, s.scale, false);
      s.reference = ItemRef{};
      load_library_pattern(s.name, &s.reference, keep);
    } else {
      CurrentNozzleState& s = current_nozzle_state();
      s.scale = node->scale_h;
      set_bound_controls_long(kNozzleScaleControl, s.scale, false);
      s.reference = ItemRef{};
      load_library_nozzle(s.name, &s.reference);
    }
  }
  return true;
}

bool change_handler(const ChangeKind& kind, int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                    void* argument) {
  // The mode decides what argument points to: a text cursor when parsing, a playback node,
  // possibly null, when playing. Print, play and describe fail without a header, and modes not
  // listed succeed without doing anything.
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char library[256] = {}, item[256] = {};
      if (!parse_name_pair_line(cursor, kind.keyword, library, item)) return false;
      // The cursor's own session takes precedence over the one passed in.
      put_change(kind, cursor->session ? cursor->session : session, library, item);
      return true;
    }
    case kScriptPrint:
      return header && print_name_pair_record(session, *header, kind.keyword);
    case kScriptPlay:
      return header && play_change(kind, session, *header, static_cast<const PlaybackNode*>(argument));
    case kScriptDescribe:
      return header && describe_name_pair_record(session, *header, kind.library_label, kind.item_label);
    default:
      return true;
  }
}

void pattern_library_to_script(const unsigned char* name, unsigned char* recorded) {
  copy_name(name, recorded);
  translate(kPatternChange, recorded, true);
}
void nozzle_library_to_script(const unsigned char* name, unsigned char* recorded) {
  copy_name(name, recorded);
  translate(kNozzleChange, recorded, true);
}

// The change record after the body chooses the item; the body only makes sure it is there.
template <const ChangeKind& kind>
void play_item_body(const unsigned char* library, unsigned char* item, TbxHandle body, int32_t size) {
  unsigned char name[256] = {};
  copy_name(library, name);
  translate(kind, name, false);
  // The result is dropped on purpose of the sequence: if the item could not be stored, the change
  // record finds it missing and prompts.
  ensure_item(kind, false, name, item, reinterpret_cast<const uint8_t*>(*body), size);
}

constexpr ItemBodyCommand kPatternBody{kPatternBodyOpcode, "pattern_body", 340, 341, kLargestItemBody,
                                       pattern_library_to_script, true, play_item_body<kPatternChange>, nullptr};
constexpr ItemBodyCommand kNozzleBody{kNozzleBodyOpcode, "nozzle_body", 340, 341, kLargestItemBody,
                                      nozzle_library_to_script, true, play_item_body<kNozzleChange>, nullptr};

}  // namespace

void record_pattern_change(const unsigned char* library, const unsigned char* item) {
  // While a session records, put_change sets the pending flag itself; otherwise the flag alone
  // notes the change. Nozzles have no such flag, so outside recording a nozzle change leaves no
  // trace here.
  if (any_session_recording()) put_change(kPatternChange, nullptr, library, item);
  else pending_change_flags |= kPendingPatternChanged;
}

void record_nozzle_change(const unsigned char* library, const unsigned char* item) {
  if (any_session_recording()) put_change(kNozzleChange, nullptr, library, item);
}

// Returns true even when no session is recording and nothing was written.
bool record_pattern_choice(const unsigned char* library, const unsigned char* item) {
  record_pattern_change(library, item);
  return true;
}

bool record_nozzle_choice(const unsigned char* library, const unsigned char* item) {
  record_nozzle_change(library, item);
  return true;
}

// Writes to the given session without asking whether any session is recording, and does nothing
// when it is null.
void write_pattern_change_record(ScriptSession* session, const unsigned char* library, const unsigned char* item) {
  if (session) put_change(kPatternChange, session, library, item);
}

void write_nozzle_change_record(ScriptSession* session, const unsigned char* library, const unsigned char* item) {
  if (session) put_change(kNozzleChange, session, library, item);
}

// These four work in place on a name buffer, which should hold 256 bytes because the other form
// may be longer.
void pattern_library_name_to_script(unsigned char* name) { translate(kPatternChange, name, true); }
void pattern_library_name_from_script(unsigned char* name) { translate(kPatternChange, name, false); }
void nozzle_library_name_to_script(unsigned char* name) { translate(kNozzleChange, name, true); }
void nozzle_library_name_from_script(unsigned char* name) { translate(kNozzleChange, name, false); }

// The item name may be replaced by its substituted form, so callers should go on with the buffer's
// contents and not with a copy made earlier.
bool ensure_pattern_item(bool check_only, const unsigned char* library, unsigned char* item, const uint8_t* body,
                         int32_t body_size) {
  return ensure_item(kPatternChange, check_only, library, item, body, body_size);
}
bool ensure_nozzle_item(bool check_only, const unsigned char* library, unsigned char* item, const uint8_t* body,
                        int32_t body_size) {
  return ensure_item(kNozzleChange, check_only, library, item, body, body_size);
}

bool pattern_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return change_handler(kPatternChange, mode, session, header, argument);
}

bool nozzle_change_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return change_handler(kNozzleChange, mode, session, header, argument);
}

// Bodies do not go through change_handler: item_body_command handles the modes, with the keyword,
// name translation and play function taken from the constant table.
bool pattern_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return item_body_command(kPatternBody, mode, session, header, argument);
}

bool nozzle_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return item_body_command(kNozzleBody, mode, session, header, argument);
}
