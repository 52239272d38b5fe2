#include "effects/gradients/gradient_records.h"

#include <cstring>

#include "app/text/string_lists.h"
#include "content/library_prompts.h"
#include "content/name_pair_records.h"
#include "effects/current_gradient.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/working_colours_gradient.h"
#include "plugins/plugin_flags.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kScriptLibraryNameItem = 32, kDefaultLibraryFileItem = 33;
constexpr int16_t kFirstLibraryVersion = 7;
constexpr int16_t kLibraryLabel = 157, kGradientLabel = 158;

bool same_name(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void copy_name(const unsigned char* from, unsigned char* to) { std::memmove(to, from, static_cast<size_t>(from[0]) + 1); }

// One name of the pair replaced by the other; any other name is copied as it stands.
void map_name(const unsigned char* name, unsigned char* out, int16_t from_item, int16_t to_item) {
  unsigned char from[256] = {}, to[256] = {};
  copy_name(name, out);
  if (get_indexed_pstring_plain(from, kProgramFilesList, from_item) &&
      get_indexed_pstring_plain(to, kProgramFilesList, to_item) && same_name(name, from))
    copy_name(to, out);
}

void put_gradation(ScriptSession* session, const unsigned char* library, const unsigned char* gradient) {
  unsigned char recorded[256] = {};
  gradient_library_name_to_script(library, recorded);
  put_name_pair_record(session, kGradationOpcode, recorded, gradient);
}

bool is_two_point_gradient(const unsigned char* name) {
  unsigned char two_point[256] = {};
  return get_indexed_pstring(two_point, kTwoPointGradientNameList, kTwoPointGradientNameItem) &&
         same_name(name, two_point);
}

bool play_gradation(ScriptSession* session, const ScriptRecordHeader& header, const PlaybackNode* node) {
  unsigned char recorded[256] = {}, gradient[256] = {};
  if (!read_name_pair_record(session, header, recorded, gradient)) return false;
  unsigned char library[256] = {};
  gradient_library_name_from_script(recorded, library);
  const bool held = same_name(library, gradient_library_name()) && is_two_point_gradient(gradient);
  const int16_t version = node && node->has_script_version ? node->version : script_version_major();
  if (!held && version < kFirstLibraryVersion) {
    stop_all_playback = 1;
    return false;
  }
  if (!same_name(library, gradient_library_name())) {
    // Gradient library files are not read by this program: the script cannot have its library.
    set_script_error(kScriptErrorCommandUnavailable, std::to_string(kGradationOpcode));
    stop_all_playback = 1;
    return false;
  }
  if (!held) {
    if (!confirm_library_action(kGradientLibraryPrompt, gradient, 0)) {
      stop_all_playback = 1;
      return false;
    }
    record_gradation(gradient_library_name(), current_gradient_name());
    return true;
  }
  // The two-point gradient becomes current again, following the working colours.
  CurrentGradient& g = current_gradient();
  if (g.record && !g.record->working_colours) g.record.reset();
  refresh_two_point_gradient();
  mark_gradient_ramp_stale();
  record_gradation(gradient_library_name(), current_gradient_name());
  return true;
}

}  // namespace

const unsigned char* gradient_library_name() {
  static unsigned char name[256] = {};
  if (!name[0]) get_indexed_pstring_plain(name, kProgramFilesList, kDefaultLibraryFileItem);
  return name;
}

void gradient_library_name_to_script(const unsigned char* name, unsigned char* out) {
  map_name(name, out, kDefaultLibraryFileItem, kScriptLibraryNameItem);
}

void gradient_library_name_from_script(const unsigned char* name, unsigned char* out) {
  map_name(name, out, kScriptLibraryNameItem, kDefaultLibraryFileItem);
}

void write_gradation_record(ScriptSession* session, const unsigned char* library, const unsigned char* gradient) {
  if (!session || !library || !gradient) return;
  put_gradation(session, library, gradient);
  pending_change_flags |= kPendingGradientChanged;
}

void record_gradation(const unsigned char* library, const unsigned char* gradient) {
  if (!library || !gradient || !any_session_recording()) return;
  put_gradation(nullptr, library, gradient);
  pending_change_flags |= kPendingGradientChanged;
}

bool gradation_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("gradation", gradation_handler) == 0 &&
             register_script_opcode(kGradationOpcode, gradation_handler, 0x201) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      unsigned char library[256] = {}, gradient[256] = {};
      if (!parse_name_pair_line(cursor, "gradation", library, gradient)) return false;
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
