#include "scripts/script_player.h"

#include "scripts/script_text.h"
#include "tbx_fixed.h"

uint8_t script_playback_flag = 0;
uint8_t stop_all_playback = 0;
uint8_t frames_during_playback = 0;
int32_t frames_during_playback_interval = 0;
FinishPlaybackHook finish_open_stroke_hook = nullptr;

void map_recorded_fixed_point(const PlaybackState* state, const int32_t in[2], int32_t out[2]) {
  out[0] = tbx_fixed_mul(in[0] - state->origin_h, state->scale_h) + state->offset_h;
  out[1] = tbx_fixed_mul(in[1] - state->origin_v, state->scale_v) + state->offset_v;
}

namespace {

// Calls the handler of each record in turn with the mode.
bool walk_records(ScriptSession* session, int16_t mode, void* argument) {
  while (session->read_position < session->bytes.size()) {
    const size_t start = session->read_position;
    ScriptRecordHeader header;
    if (session_get_bytes(session, &header, sizeof header, kScriptHeader) != 0 || header.length < 8 ||
        start + static_cast<size_t>(header.length) > session->bytes.size()) {
      set_script_error(kScriptErrorBadRecord, std::to_string(start));
      return false;
    }
    ScriptCommandHandler handler = header.opcode == kOpcodeLongSetting || header.opcode == kOpcodeShortSetting
                                       ? script_setting_handler(header)
                                       : script_opcode_handler(header.opcode);
    if (!handler) {
      set_script_error(kScriptErrorUnknownOpcode, std::to_string(header.opcode));
      return false;
    }
    if (!handler(mode, session, &header, argument)) return false;
    if (stop_all_playback && mode == kScriptPlay) return false;
    session->read_position = start + static_cast<size_t>(header.length);
  }
  return true;
}

}  // namespace

bool play_session(ScriptSession* session, PlaybackState* state) {
  if (!session || !state) return false;
  script_playback_flag = 1;
  stop_all_playback = 0;
  const bool ok = walk_records(session, kScriptPlay, state);
  if (finish_open_stroke_hook) finish_open_stroke_hook(state);
  script_playback_flag = 0;
  return ok;
}

bool print_session(ScriptSession* session, std::string* text) {
  if (!session || !text) return false;
  set_script_print_target(text);
  const bool ok = walk_records(session, kScriptPrint, nullptr);
  set_script_print_target(nullptr);
  return ok;
}

bool compile_script_text(const std::string& text, ScriptSession* session) {
  size_t at = 0;
  while (at < text.size()) {
    size_t stop = text.find_first_of("\r\n", at);
    if (stop == std::string::npos) stop = text.size();
    ScriptTextCursor cursor{text.data() + at, text.data() + stop, session, text.data() + text.size(), text.data() + at};
    at = stop + 1;
    if (script_at_end_of_line(&cursor)) continue;
    const std::string word = script_next_word(&cursor);
    ScriptCommandHandler handler = script_command_handler(word);
    if (!handler) {
      set_script_error(kScriptErrorUnknownCommand, word);
      return false;
    }
    if (!handler(kScriptParse, session, nullptr, &cursor)) return false;
    // A command that read continuation lines goes on after the last of them.
    const size_t last_line_end = static_cast<size_t>(cursor.end - text.data());
    if (last_line_end > stop) at = last_line_end + 1;
  }
  return true;
}
