/*
 * Writes the gradient in use into session scripts and makes it current again when a script plays.
 * Recording translates the library's name to its script form and, when recordings carry library
 * items, sends the gradient's body ahead of the record that names it. Playback goes the other way:
 * the name is translated back, a body is turned to native order and installed or made current, and
 * a named gradient is looked up after switching libraries where needed. Both directions work on
 * the one gradient_state(), and a gradient that becomes current in playback is recorded again for
 * sessions recording meanwhile.
 */
#include "effects/gradients/gradient_records.h"

#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "content/contents_manager.h"
#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "content/library_prompts.h"
#include "content/name_pair_records.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "Framework/CStringSubstitution.h"
#include "plugins/plugin_flags.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/library_item_recording.h"
#include "scripts/pstring_records.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_alert.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kScriptLibraryNameItem = 32, kDefaultLibraryFileItem = 33;
constexpr int16_t kPapersContent = 1;
constexpr int16_t kFirstLibraryVersion = 7;
constexpr int16_t kLibraryLabel = 157, kGradientLabel = 158;

// One name of the pair replaced by the other; any other name is copied as it stands.
void map_name(const unsigned char* name, unsigned char* out, int16_t from_item, int16_t to_item) {
  unsigned char from[256] = {}, to[256] = {};
  pstring_copy(out, name);
  // The plain copy is already in out, so it stands when either list item cannot be read or the
  // name is a different one.
  if (get_indexed_pstring_plain(from, kProgramFilesList, from_item) &&
      get_indexed_pstring_plain(to, kProgramFilesList, to_item) && pstring_equal(name, from))
    pstring_copy(out, to);
}

// Only the library's name is translated; the gradient's goes out as given. record_gradation passes
// a null session to reach every recording session.
void put_gradation(ScriptSession* session, const unsigned char* library, const unsigned char* gradient) {
  unsigned char recorded[256] = {};
  gradient_library_name_to_script(library, recorded);
  put_name_pair_record(session, kGradationOpcode, recorded, gradient);
}

void fail_playback() { stop_all_playback = 1; }

bool names_working_colours_gradient(const unsigned char* gradient) {
  unsigned char two_point[256] = {};
  return get_indexed_pstring(two_point, kTwoPointGradientNameList, kTwoPointGradientNameItem) &&
         pstring_equal(gradient, two_point);
}

// False means the record could not be played. Except when the record itself cannot be read,
// fail_playback has then been called too, which ends all playback and not just this command.
bool play_gradation(ScriptSession* session, const ScriptRecordHeader& header, const PlaybackNode* node) {
  unsigned char recorded[256] = {}, gradient[256] = {};
  if (!read_name_pair_record(session, header, recorded, gradient)) return false;
  unsigned char library[256] = {};
  gradient_library_name_from_script(recorded, library);
  GradientState& s = gradient_state();
  // The version stored with the playback node wins, since it belongs to the script the record came
  // from; the general script version is the fallback.
  const int16_t version = node && node->has_script_version ? node->script_version : script_version_major();
  // For a script older than version 7 a failed install ends playback at once; neither the working
  // colours' gradient nor the prompt below is tried.
  if (version < kFirstLibraryVersion &&
      !install_gradient_in_library(true, library, s.library_volume, s.library_folder, gradient, nullptr)) {
    fail_playback();
    return false;
  }
  if (!install_gradient_in_library(true, library, s.library_volume, s.library_folder, gradient, nullptr)) {
    // The working colours' gradient is made by the program and lives in no library, yet a
    // recording that starts while it is current names it: it is made again from the colours the
    // script has set, so such a script plays without asking about a gradient nobody can supply.
    if (names_working_colours_gradient(gradient)) {
      refresh_two_point_gradient();
      record_gradation(gradient_library_name(), current_gradient_name());
      return true;
    }
    // Declining ends playback. Accepting goes on with the gradient that is already current, so
    // that one is recorded and not the name the script asked for.
    if (!confirm_library_action(kGradientLibraryPrompt, gradient, 0)) {
      fail_playback();
      return false;
    }
    record_gradation(gradient_library_name(), current_gradient_name());
    return true;
  }
  // The comparison uses the normalised name, so that a library already open under that name is not
  // switched again.
  unsigned char wanted[256] = {};
  normalise_gradient_library_name(library, wanted);
  if (!pstring_equal(wanted, s.library_name)) {
    // Copies, because s refers to the live state and the name is still needed to go back after a
    // failed switch.
    PStr255 previous = {};
    pstring_copy(previous, s.library_name);
    const int16_t volume = s.library_volume;
    const uint32_t folder = s.library_folder;
    if (!switch_gradient_library(wanted, volume, folder)) {
      // The library before comes back when it still can (error 314 again when not).
      switch_gradient_library(previous, volume, folder);
      error_alert(kPlaybackGradientLibraryError);
      fail_playback();
      return false;
    }
    refresh_gradient_selector();
  }
  // Without a selector nothing is selected here, yet the record is still written and the command
  // counts as played.
  CGradSelector* selector = CGradSelector::Instance();
  if (selector) {
    if (selector->SelectCellByName(gradient) != 1) {
      // A gradient the library lacks does not end playback: the user is told its name, after
      // substitution, and the first cell is selected instead.
      unsigned char shown[256] = {};
      if (CStringSubstitution* strings = CStringSubstitution::Instance()) strings->Substitute(gradient, shown);
      error_alert_filled(kErrorMessageList, kPlaybackGradientMissingError, shown, s.library_name, nullptr);
      selector->SetSelection(1);
    }
    selector->ApplySelection();
  }
  record_gradation(gradient_library_name(), gradient);
  return true;
}

}  // namespace

const unsigned char* gradient_library_name() { return gradient_state().library_name; }

void gradient_library_name_to_script(const unsigned char* name, unsigned char* out) {
  // The older name is kept in scripts unless the default names of the gradient and the paper
  // libraries are one and the same.
  PStr255 gradients = {}, papers = {};
  // With both default names equal to this one, the name alone would not tell a gradient library
  // from a paper library, so it is left unmapped.
  ContentsManager::GetContentName(gradients, kGradientLibraryContent, 0);
  ContentsManager::GetContentName(papers, kPapersContent, 0);
  if (pstring_equal(name, gradients) && pstring_equal(name, papers)) {
    pstring_copy(out, name);
    return;
  }
  map_name(name, out, kDefaultLibraryFileItem, kScriptLibraryNameItem);
}

// The inverse mapping: the older script name, item 32, becomes the default library's file name,
// item 33. Other names pass unchanged.
void gradient_library_name_from_script(const unsigned char* name, unsigned char* out) {
  map_name(name, out, kScriptLibraryNameItem, kDefaultLibraryFileItem);
}

void write_gradation_record(ScriptSession* session, const unsigned char* library, const unsigned char* gradient) {
  if (!session || !library || !gradient) return;
  put_gradation(session, library, gradient);
  pending_change_flags |= kPendingGradientChanged;
}

void record_gradation(const unsigned char* library, const unsigned char* gradient) {
  if (!library || !gradient) return;
  // The body goes first so that on playback the gradient has been installed by the time the
  // "gradation" record asks for it by name.
  if (any_session_recording() && session_embeds_library_items() && gradient_library_refnum() != kNoResourceFile) {
    unsigned char recorded[256] = {};
    gradient_library_name_to_script(library, recorded);
    // The lookup below searches the current resource file, so the library is made current for the
    // length of this block.
    ResFileScope scope(gradient_library_refnum());
    if (TbxHandle stored = tbx_find_named_resource_in_current_file(kGradientResourceType, gradient)) {
      tbx_load_resource_data(stored);
      // If the data did not load, the body is left out and the naming record below is still
      // written.
      if (*stored) {
        const int32_t size = tbx_get_handle_size(stored);
        // The bytes are flipped to file order in a copy; the resource's own block stays in native
        // order.
        std::vector<uint8_t> body(reinterpret_cast<uint8_t*>(*stored), reinterpret_cast<uint8_t*>(*stored) + size);
        flip_resource_by_kind(0, flipper_type_index(kGradientResourceType), size, body.data());
        session_put_name_pair_body(nullptr, kGradationBodyOpcode, recorded, gradient, body.data(), size);
      }
      tbx_release_resource_memory(stored);
    }
  }
  if (any_session_recording()) put_gradation(nullptr, library, gradient);
  // Set even when no session is recording, since the plug-ins need to hear of the change either
  // way.
  pending_change_flags |= kPendingGradientChanged;
}

// Takes the bytes from the current block and not from the library, so edits that were stored
// nowhere are carried too. It does not depend on whether recordings store library items. Without a
// recording session or a current gradient it returns before the pending flag is set.
void record_gradient_in_use() {
  TbxHandle current = gradient_state().current;
  if (!any_session_recording() || !current || !*current) return;
  const int32_t size = tbx_get_handle_size(current);
  std::vector<uint8_t> body(reinterpret_cast<uint8_t*>(*current), reinterpret_cast<uint8_t*>(*current) + size);
  flip_resource_by_kind(0, flipper_type_index(kGradientResourceType), size, body.data());
  unsigned char recorded[256] = {};
  gradient_library_name_to_script(gradient_library_name(), recorded);
  session_put_name_pair_body(nullptr, kGradationBodyOpcode, recorded, current_gradient_name(), body.data(), size,
                             kItemBodyInUse);
  pending_change_flags |= kPendingGradientChanged;
}

// What argument points to depends on the mode: a text cursor when parsing, a playback node,
// possibly null, when playing. Modes not listed succeed without doing anything.
bool gradation_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("gradation", gradation_handler) == 0 &&
             register_script_opcode(kGradationOpcode, gradation_handler, 0) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char library[256] = {}, gradient[256] = {};
      if (!parse_name_pair_line(cursor, "gradation", library, gradient)) return false;
      // The cursor's own session takes precedence; the session passed in serves when the cursor
      // has none.
      put_gradation(cursor->session ? cursor->session : session, library, gradient);
      return true;
    }
    case kScriptPrint:
      return header && print_name_pair_record(session, *header, "gradation");
    case kScriptPlay:
      return header && play_gradation(session, *header, static_cast<const PlaybackNode*>(argument));
    case kScriptDescribe:
      return header && describe_name_pair_record(session, *header, kLibraryLabel, kGradientLabel);
    default:
      return true;
  }
}

namespace {

void play_gradation_body(const unsigned char* recorded, unsigned char* gradient, TbxHandle body, int32_t size) {
  // The block is cut to the body's stated size and flipped from file order before the install
  // reads it as a native record.
  tbx_set_handle_size(body, size);
  flip_resource_by_kind(1, flipper_type_index(kGradientResourceType), size, *body);
  PStr255 library = {};
  gradient_library_name_from_script(recorded, library);
  const GradientState& s = gradient_state();
  // A body that is no whole gradient is not stored (the install refuses it).
  install_gradient_in_library(false, library, s.library_volume, s.library_folder, gradient, body);
}

// The gradient as it was changed in use: it becomes current as it stands, and the library is left
// as it is.
void play_gradation_in_use(const unsigned char*, unsigned char* gradient, TbxHandle body, int32_t size) {
  tbx_set_handle_size(body, size);
  flip_resource_by_kind(1, flipper_type_index(kGradientResourceType), size, *body);
  TbxHandle record = body;
  // The check comes before the copy, so a refused body costs no allocation. The copy is what
  // becomes current; the block passed in is not handed on.
  if (!gradient_block_is_whole(body) || tbx_duplicate_handle(&record) != 0 || !record) return;
  make_gradient_record_current(record, gradient, 0);
  record_gradient_in_use();
}

// The library name goes through the same translation as in the "gradation" record, so both records
// name the library alike.
constexpr ItemBodyCommand kGradationBody{kGradationBodyOpcode, "gradation_body", kLibraryLabel, kGradientLabel,
                                         kLargestGradientBody, gradient_library_name_to_script, false,
                                         play_gradation_body, play_gradation_in_use};

}  // namespace

bool gradation_body_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // Registration is handled here because it needs this function's own address; the other modes go
  // to the shared body command with the table above.
  if (mode == kScriptRegister)
    return register_script_command_name("gradation_body", gradation_body_handler) == 0 &&
           register_script_opcode(kGradationBodyOpcode, gradation_body_handler, 0) == 0;
  return item_body_command(kGradationBody, mode, session, header, argument);
}

bool record_gradient_choice(const unsigned char* library, const unsigned char* gradient) {
  record_gradation(library, gradient);
  return true;
}
