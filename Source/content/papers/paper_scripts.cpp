/*
 * Writes paper choices and whole paper textures into session scripts and plays them back. Library
 * names are translated to the recorded form when written and to the current form when a library
 * file is looked for. Playing a texture record looks the paper up without storing, opens its
 * library if another one is open, makes the paper current and then records the choice. Playing a
 * paper body uses the same store_paper_in_library, this time allowed to create the file and add
 * the paper.
 */
#include "content/papers/paper_scripts.h"

#include "content/paper_settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "app/files/volumes.h"
#include "app/text/string_lists.h"
#include "commands/control_binding.h"
#include "commands/event_change_flags.h"
#include "content/contents_manager.h"
#include "content/current_paper.h"
#include "content/library_prompts.h"
#include "content/paper_settings.h"
#include "content/name_pair_records.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "Framework/CStringSubstitution.h"
#include "paint/brush_host.h"
#include "QZStringUTF8.h"
#include "scripts/pstring_records.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kProgramFilesList = 3;
// Each pair is a recorded name at an even item and the current name at the item after it, so the
// steps 80, 82 up to 104 cover items 80 to 105, thirteen pairs.
constexpr int16_t kFirstNamePair = 80, kLastNamePair = 104;
constexpr int16_t kFirstTextureVersion = 7;
constexpr int16_t kPaperPrompt = 1;
constexpr int16_t kSubstitutableNames = 17500;
constexpr int32_t kLargestBody = 1000000;
constexpr int8_t kReadWrite = 3;
// Papers stored by scripts and captures keep clear of the ids the shipped libraries use.
constexpr int16_t kFirstStoredPaperId = 1024;
// Labels of the recorded names (items of string list 24).
constexpr int16_t kLibraryLabel = 225, kPaperLabel = 226;

// Byte for byte, so case counts. The lengths are compared first, which keeps memcmp inside both
// names.
bool same_name(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void copy_name(const unsigned char* from, unsigned char* to) { std::memmove(to, from, static_cast<size_t>(from[0]) + 1); }


// Toward the recorded name every pair applies in turn; toward the current one the first match.
void translate(const unsigned char* name, unsigned char* out, bool to_recorded) {
  // A name that no pair matches comes out unchanged. With the pairs (X, Y) and (W, X) in that
  // order, Y becomes X and then W toward the recorded name, while X becomes Y toward the current
  // one and the search ends there.
  copy_name(name, out);
  for (int16_t item = kFirstNamePair; item <= kLastNamePair; item += 2) {
    unsigned char recorded[256] = {}, current[256] = {};
    // A pair with an item that cannot be read is passed over; the pairs after it still count.
    if (!get_indexed_pstring_plain(recorded, kProgramFilesList, item) ||
        !get_indexed_pstring_plain(current, kProgramFilesList, static_cast<int16_t>(item + 1)))
      continue;
    if (to_recorded) {
      if (same_name(out, current)) copy_name(recorded, out);
    } else if (same_name(out, recorded)) {
      copy_name(current, out);
      return;
    }
  }
}

// Into the session, or into every recording session without one. While no paper library is open
// there is no choice to remember.
void put_texture(ScriptSession* session, const unsigned char* library, const unsigned char* paper) {
  if (library[0] == 0) return;
  unsigned char recorded[256] = {};
  // Only the library name is translated; the paper's name goes into the record as given.
  paper_library_name_for_script(library, recorded);
  put_name_pair_record(session, kTextureOpcode, recorded, paper);
}

// The lowest id of the current file's papers at or above the stored papers' first one.
int16_t free_stored_paper_id() {
  // The library must already be the selected file. Loading is off because only the presence of an
  // id matters, not the texture's data.
  const bool loading = tbx_resource_loading();
  tbx_set_resource_loading(0);
  // With 1024 and 1025 taken the result is 1026; the bound in the loop keeps the id from
  // overflowing.
  int16_t id = kFirstStoredPaperId;
  while (id < INT16_MAX && tbx_find_resource_in_current_file(kPaperTextureType, id)) ++id;
  tbx_set_resource_loading(loading ? 1 : 0);
  return id;
}

void show_paper_on_controls() {
  const BrushHostGlobals& g = brush_host_globals;
  const PaperGrainSettings& s = current_grain_settings();
  set_bound_controls_short(kPaperRowsControl, g.grain_height, false);
  set_bound_controls_short(kPaperColumnsControl, g.grain_width, false);
  set_bound_controls_long(kPaperScaleControl, s.scale, false);
  set_bound_controls_long(kPaperContrastControl, s.contrast, false);
  set_bound_controls_long(kPaperBrightnessControl, s.brightness, false);
}

bool play_texture(ScriptSession* session, const ScriptRecordHeader& header, const PlaybackNode* node) {
  unsigned char library[256] = {}, paper[256] = {};
  if (!read_name_pair_record(session, header, library, paper)) return false;
  // The version carried by the node wins over the player's own. Version 6 stops all playback, 7
  // goes on.
  const int16_t version = node && node->has_script_version ? node->script_version : script_version_major();
  if (version < kFirstTextureVersion) {
    stop_all_playback = 1;
    return false;
  }
  // A lookup only, in the folder of the open library. When the paper is missing the user is asked:
  // a refusal stops all playback, while consent leaves the present paper in use and goes on below.
  if (!store_paper_in_library(true, library, paper_library_volume(), paper_library_folder_id(), paper, nullptr)) {
    if (!confirm_library_action(kPaperPrompt, paper, 0)) {
      stop_all_playback = 1;
      return false;
    }
  } else {
    // The lookup translated the name for itself, so it is translated again here to tell whether
    // the library in use is already the right one.
    unsigned char current[256] = {};
    paper_library_name_from_script(library, current);
    if (!same_name(current, current_paper_library_name())) {
      if (!open_paper_library_file(current, paper_library_volume(), paper_library_folder_id())) {
        stop_all_playback = 1;
        return false;
      }
      paper_library_changed();
    }
    PStr255 now = {};
    current_paper_name_pstring(now);
    // A paper that is already current is left alone, since making it current would replace its
    // grain settings with the remembered ones.
    if (!same_name(paper, now)) {
      // The choice is recorded once, below, and the preview's listeners are not told of it.
      make_paper_current(paper);
      // The Papers palette's cell follows the paper the script chose by name.
      paper_selector()->SelectCellByName(paper);
      show_paper_on_controls();
    }
  }
  // This has to follow make_paper_current, which would overwrite the scale. The new scale reaches
  // the grain only when the paper is installed again.
  if (node && node->mapping_active) {
    current_grain_settings().scale = node->scale_h;
    set_bound_controls_long(kPaperScaleControl, node->scale_h, false);
    reinstall_current_paper();
  }
  record_current_paper_choice();
  return true;
}

}  // namespace

void paper_library_name_for_script(const unsigned char* name, unsigned char* out) { translate(name, out, true); }

void paper_library_name_from_script(const unsigned char* name, unsigned char* out) { translate(name, out, false); }

void record_current_paper(const unsigned char* library, const unsigned char* paper) {
  if (library && paper && any_session_recording()) put_texture(nullptr, library, paper);
}

void record_current_paper_choice() {
  PStr255 paper = {};
  current_paper_name_pstring(paper);
  record_current_paper(current_paper_library_name(), paper);
  // The settings follow the texture record because playing that record may load the paper's
  // remembered settings over those in use.
  if (any_session_recording()) record_paper_grain_settings();
}

bool record_paper_choice(const unsigned char* library, const unsigned char* paper) {
  record_current_paper(library, paper);
  return true;
}

void put_texture_record(ScriptSession* session, const unsigned char* library, const unsigned char* paper) {
  // A null session must stop here: put_texture would take it to mean every recording session.
  if (session && library && paper) put_texture(session, library, paper);
}

bool store_paper_in_library(bool lookup_only, const unsigned char* library, int16_t volume, uint32_t folder,
                            const unsigned char* paper, TbxHandle texture) {
  if (!library || !paper) return false;
  unsigned char name[256] = {}, paper_name[256] = {};
  paper_library_name_from_script(library, name);
  copy_name(paper, paper_name);
  BrisalContents& item = paper_library_item();
  // At most two passes. The first looks under the paper's own name; if that fails and a marker can
  // be made, the second looks, and may store, under the marker. Each pass opens and closes the
  // file for itself.
  for (bool marker_tried = false;; marker_tried = true) {
    ResFileScope keep(tbx_selected_resource_file());
    unsigned char default_name[256] = {};
    ContentsManager::GetContentName(default_name, kPaperLibraryContent, 0);
    int16_t ref = kNoResourceFile;
    bool separate = false;
    if (item.GetRefNum() != kNoResourceFile && same_name(name, default_name) && volume == item.GetVolume() &&
        folder == item.GetDirID()) {
      ref = item.GetRefNum();
    } else {
      ref = open_resource_file(volume, folder, name, kReadWrite);
      // Opening may give back the reference the program already holds for its library. Such a file
      // does not count as separate, so it is not closed below.
      separate = ref != item.GetRefNum();
    }
    if (ref == kNoResourceFile) {
      if (lookup_only) return false;
      if (create_resource_file(name, volume, folder, kPaperLibraryFileType, kPaperCreator, nullptr) != kTbxNoErr)
        return false;
      ref = open_resource_file(volume, folder, name, kReadWrite);
      if (ref == kNoResourceFile) return false;
      separate = true;
    }
    // Closing the library in use would leave paper_library_item() with a reference to a closed
    // file.
    const auto close = [&] {
      if (separate) tbx_close_resource_file(ref);
    };
    // The search, the choice of a free id and the adding of the texture below all work on the
    // selected file.
    tbx_select_resource_file(ref);
    const bool loading = tbx_resource_loading();
    tbx_set_resource_loading(0);
    TbxHandle found = tbx_find_named_resource_in_current_file(kPaperTextureType, paper_name);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (found) {
      // A library never gets a second paper of one name.
      tbx_release_resource_memory(found);
      close();
      return true;
    }
    unsigned char marker[256] = {};
    // The continue runs the loop's own step, which sets marker_tried, so a marker is never made
    // from a marker.
    if (!marker_tried && CStringSubstitution::Instance()->MakeMarker(paper_name, kSubstitutableNames, marker)) {
      copy_name(marker, paper_name);
      close();
      continue;
    }
    if (lookup_only || !texture) {
      close();
      return false;
    }
    tbx_add_resource_to_file(texture, kPaperTextureType, free_stored_paper_id(), paper_name);
    // Read at once, before another resource call can replace the result.
    const bool added = tbx_last_resource_result() == kTbxNoErr;
    if (added) {
      // Saved while the block still belongs to the file; once detached it is no longer a resource
      // that could be written.
      tbx_save_resource(texture);
      // The block stays the caller's to free.
      tbx_take_over_resource(texture);
    }
    tbx_flush_resource_file(ref);
    close();
    flush_volume(volume);
    if (!added) return false;
    // Only a change to the library in use concerns the icons and the selector. The flag is set
    // first so that the thumbnail update can keep it in the file.
    if (!separate) {
      paper_library_modified() = 1;
      paper_library_changed();
    }
    return true;
  }
}

// The mode decides what argument points to: a ScriptTextCursor when parsing, a PlaybackNode or
// null when playing. Printing, playing and describing fail without a header, and a mode not listed
// succeeds without doing anything.
bool texture_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char library[256] = {}, paper[256] = {};
      if (!parse_name_pair_line(cursor, "texture", library, paper)) return false;
      // The cursor's session goes before the one passed in; with neither, the record goes to every
      // recording session.
      put_texture(cursor->session ? cursor->session : session, library, paper);
      return true;
    }
    case kScriptPrint:
      return header && print_name_pair_record(session, *header, "texture");
    case kScriptPlay:
      return header && play_texture(session, *header, static_cast<const PlaybackNode*>(argument));
    case kScriptDescribe:
      return header && describe_name_pair_record(session, *header, kLibraryLabel, kPaperLabel);
    default:
      return true;
  }
}

namespace {

void play_paper_body(const unsigned char* library, unsigned char* paper, TbxHandle body, int32_t size) {
  // A body too short for a texture's header stores nothing.
  if (size < static_cast<int32_t>(sizeof(PaperTextureRecord))) return;
  int16_t type_index = -1;
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == kPaperTextureType) type_index = i;
  // The body is converted in place, and before storing, because store_paper_in_library expects the
  // texture in memory order.
  flipper_callback(1, type_index, size, reinterpret_cast<uint8_t*>(*body));
  store_paper_in_library(false, library, paper_library_volume(), paper_library_folder_id(), paper, body);
}

// The shared item_body_command handles the modes; what is particular to papers is the name
// translation and play_paper_body.
constexpr ItemBodyCommand kPaperBody{kPaperBodyOpcode, "paper_body", kLibraryLabel, kPaperLabel, kLargestBody,
                                     paper_library_name_for_script, false, play_paper_body, nullptr};

}  // namespace

bool paper_body_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  return item_body_command(kPaperBody, mode, session, header, argument);
}
