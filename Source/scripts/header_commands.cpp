/*
 * Handles the session commands that mostly carry facts about a session: version, times, names,
 * random seeds, view angle, nested playback and the reference rectangle. Each handler switches on
 * the mode: parsing turns a text line into a record, printing turns the record back into the line,
 * playing reads it and may act on it, describing reports its parameters. The session's read
 * position is shared state, so the modes that read take the payload in field order. Playing may
 * change the playback node and the random generators, and some handlers write their record on to
 * the sessions being recorded.
 */
#include "scripts/header_commands.h"

#include <cstring>

#include <cinttypes>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/values/random_numbers.h"
#include "brushes/controls/brush_kind.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/water_color_random.h"
#include "scripts/recording.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_paths.h"
#include "selection/selection_state.h"
#include "tbx_event.h"

namespace {

// Labels of the parameter descriptions (string list 24).
constexpr int16_t kVersionLabel = 446;
// Two pi in 16.16: 0x64880 is 411776, and 411776 / 65536 is about 6.2832. It is exactly twice the
// 0x32440 used for pi in the next line.
constexpr int32_t kTwoPiFixed = 0x64880;
// The integer division cuts 205888 / 180 = 1143.8 to 1143, so 360 steps make 411480 and end 296
// units, about a quarter of a degree, short of kTwoPiFixed.
constexpr int32_t kOneDegreeFixed = 0x32440 / 180;  // pi over 180 in 16.16
constexpr int16_t kDegreesDisplay = 5;
constexpr int16_t kRotationLabel = 248;
constexpr int16_t kInstructionLabel = 247;
constexpr int16_t kSeedLabel = 246;
constexpr int16_t kSessionNameLabel = 245;
constexpr int16_t kArtistLabel = 244;
// The first of seven labels in a row: field i of a time uses 237 + i, up to 243.
constexpr int16_t kFirstTimeLabel = 237;
// Labels 82 to 85 belong to top, left, bottom and right, in the order the record holds them.
constexpr int16_t kFirstRectangleLabel = 82;

// What the untyped argument points to depends on the mode: a text cursor while parsing, a playback
// node while playing. The casts check nothing, so each may be used only in its own mode. The node
// can be null, and the handlers test it before writing to it.
ScriptTextCursor* cursor_of(void* argument) { return static_cast<ScriptTextCursor*>(argument); }
PlaybackNode* node_of(void* argument) { return static_cast<PlaybackNode*>(argument); }

// The keyword goes first; if it is refused, && leaves the opcode unregistered as well.
bool registered(const char* keyword, int16_t opcode, ScriptCommandHandler handler, uint16_t preconditions) {
  return register_script_command_name(keyword, handler) == 0 &&
         register_script_opcode(opcode, handler, preconditions) == 0;
}

// The count is in 16-bit words while the session counts bytes, so the seven fields of a time ask
// for 14.
bool read_words(ScriptSession* s, int16_t* words, int count) {
  return session_get_bytes(s, words, count * 2, kScriptWords) == kSessionDelivered;
}

// A length-prefixed string record of at most 256 payload bytes; a longer payload is cut to what
// was read and the rest is passed over.
bool read_record_pstring(ScriptSession* s, const ScriptRecordHeader& h, std::string* text) {
  const int32_t payload = h.length - kRecordHeaderBytes;
  // A record that is only a header is valid and leaves the text as the caller passed it, which is
  // empty for the callers here. A length smaller than the header fails.
  if (payload < 1) return payload == 0;
  uint8_t bytes[256];
  // 256 bytes hold the length byte and 255 characters, the longest string a length byte can name.
  const int32_t n = payload < 256 ? payload : 256;
  if (session_get_bytes(s, bytes, n, kScriptRaw) != kSessionDelivered) return false;
  // The length byte is not taken at its word: with a payload of 5 bytes and a length byte of 200,
  // only the 4 characters that were read are used. Otherwise the copy would run into unfilled
  // bytes.
  const int32_t length = bytes[0] < n - 1 ? bytes[0] : n - 1;
  text->assign(reinterpret_cast<const char*>(bytes + 1), static_cast<size_t>(length));
  // The position must end at the next record even for an oversized payload: of 300 bytes, 256 are
  // read and 44 passed over.
  if (payload > n) session_get_bytes(s, nullptr, payload - n, kScriptRaw);
  return true;
}

// The family of commands whose record is one length-prefixed string.
bool string_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument, const char* keyword,
                    int16_t opcode, uint16_t preconditions, ScriptCommandHandler self, int16_t label) {
  // The caller's own handler is registered as self, because this function takes more arguments
  // than a ScriptCommandHandler.
  switch (mode) {
    case kScriptRegister:
      return registered(keyword, opcode, self, preconditions);
    case kScriptParse: {
      std::string text;
      if (!script_parse_paths_line(cursor_of(argument), &text)) return false;
      session_put_pstring_record(s, opcode, text);
      return true;
    }
    case kScriptPrint: {
      std::string text;
      if (!read_record_pstring(s, *h, &text)) return false;
      script_print_path_line(text, [&](const std::string& quoted) { return std::string(keyword) + " " + quoted + "\n"; });
      return true;
    }
    case kScriptPlay:
    case kScriptDescribe: {
      // Taken before the read, which moves the position past the payload that the description has
      // to point at.
      const int32_t at = session_tell(s);
      std::string text;
      if (!read_record_pstring(s, *h, &text)) return false;
      if (mode == kScriptDescribe) describe_script_data_block(label, at, h->length - kRecordHeaderBytes);
      return true;
    }
    default:
      return true;
  }
}

bool time_command(int16_t mode, ScriptSession* s, ScriptRecordHeader*, void* argument, const char* keyword,
                  int16_t opcode, ScriptCommandHandler self) {
  // Limits of the seven fields in record order, used for describing only; the play mode reads the
  // fields without comparing them.
  static const int16_t kLow[7] = {1904, 1, 1, 0, 0, 0, 1};
  static const int16_t kHigh[7] = {2040, 12, 31, 23, 59, 59, 7};
  int16_t fields[7];
  static_assert(sizeof(ScriptDateTime) == sizeof fields, "the record holds the seven fields as they stand");
  switch (mode) {
    case kScriptRegister:
      return registered(keyword, opcode, self, kOpcodeNotPaced);
    case kScriptParse: {
      ScriptDateTime when;
      if (!script_parse_date_time(cursor_of(argument), &when)) return false;
      std::memcpy(fields, &when, sizeof fields);
      // The length counts the header too: 8 bytes and 7 words of 2 bytes make 22.
      const ScriptRecordHeader r{opcode, 0, 22};
      session_put_bytes(s, &r, sizeof r, kScriptHeader);
      session_put_bytes(s, fields, sizeof fields, kScriptWords);
      return true;
    }
    case kScriptPrint:
    {
      if (!read_words(s, fields, 7)) return false;
      ScriptDateTime when;
      std::memcpy(&when, fields, sizeof when);
      script_print_line(std::string(keyword) + " " + script_format_date_time(when) + "\n");
    }
      return true;
    case kScriptPlay:
      return read_words(s, fields, 7);
    case kScriptDescribe:
      for (int i = 0; i < 7; ++i) {
        // The position is asked for before the field is read. In the other order each label would
        // point at the field after its own.
        describe_script_short_param(static_cast<int16_t>(kFirstTimeLabel + i), session_tell(s), kLow[i], kHigh[i]);
        if (!read_words(s, fields + i, 1)) return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

// This is also the largest int32_t, so the upper test on a seed turns away just this one value.
constexpr int32_t kRandomModulus = 2147483647;  // the program generator's

// Zero, negative seeds and the modulus itself are replaced by kRandomSeedWhenNoTicks. The
// watercolour values are reset from g_random_state and not from the argument, so they follow the
// replaced seed as well.
void set_script_program_random_seed(int32_t seed) {
  // The generator's state must lie inside its modulus: a seed outside it would stop it at 0.
  g_random_state = seed > 0 && seed < kRandomModulus ? seed : kRandomSeedWhenNoTicks;
  g_random_seeded = 1;
  // The watercolour spreading draws from its own prepared values, whose cursor otherwise runs
  // on from whatever the session painted before: they restart from the same seed, so that a
  // recording and its replay spread the paint alike.
  water_color_random_reseter.reset(g_random_state);
}

bool script_version_number_command(int16_t mode, ScriptSession* s, ScriptRecordHeader*, void* argument) {
  int16_t version = 0;
  switch (mode) {
    case kScriptRegister:
      return registered("script_version_number", kScriptVersionNumberOpcode, script_version_number_command,
                        kOpcodeNotPaced);
    case kScriptParse: {
      // A line that names a version above script_version_major() is refused here; playing a record
      // makes no such comparison.
      if (!script_parse_short_arg(cursor_of(argument), "version", &version, 1, script_version_major())) return false;
      if (!script_expect_end_of_line(cursor_of(argument))) return false;
      const ScriptRecordHeader r{kScriptVersionNumberOpcode, 0, 10};
      session_put_bytes(s, &r, sizeof r, kScriptHeader);
      session_put_bytes(s, &version, 2, kScriptWords);
      return true;
    }
    case kScriptPrint:
      if (!read_words(s, &version, 1)) return false;
      script_print_line("script_version_number version " + std::to_string(version) + "\n");
      return true;
    case kScriptPlay: {
      if (!read_words(s, &version, 1)) return false;
      PlaybackNode* node = node_of(argument);
      if (node) {
        node->has_script_version = 1;
        node->script_version = version;
      }
      // The record is built again for the sessions being recorded, so a recording made during
      // playback carries the version that was played, even when there is no node.
      const ScriptRecordHeader r{kScriptVersionNumberOpcode, 0, 10};
      record_to_all_sessions(&r, sizeof r, kScriptHeader);
      record_to_all_sessions(&version, 2, kScriptWords);
      return true;
    }
    case kScriptDescribe:
      describe_script_short_param(kVersionLabel, session_tell(s), 1, script_version_major());
      return read_words(s, &version, 1);
    default:
      return true;
  }
}

bool view_rot_angle_command(int16_t mode, ScriptSession* s, ScriptRecordHeader*, void* argument) {
  int32_t value = 0;
  switch (mode) {
    case kScriptRegister:
      return registered("view_rot_angle", kViewRotationOpcode, view_rot_angle_command, kOpcodeNeedsDocument);
    case kScriptParse: {
      // The printed form, a real number of radians in quotes, reads back to the same 16.16 value;
      // a bare integer is the stored value itself.
      ScriptTextCursor* c = cursor_of(argument);
      script_skip_blanks(c);
      // The quote decides the form: "1.5" in quotes is radians and becomes 98304, the same value
      // as a bare 98304.
      if (c->position < c->end && *c->position == '"') {
        std::string text;
        if (!script_parse_quoted_pstring(c, &text)) return false;
        char* stop = nullptr;
        // Serves as a check only: the whole text must be a number, so an empty text or "1.5x" is
        // refused. The value itself comes from script_parse_fixed_arg below.
        const double radians = std::strtod(text.c_str(), &stop);
        if (stop == text.c_str() || *stop) {
          set_script_error(kScriptErrorNotANumber, text);
          return false;
        }
        int32_t fixed = 0;
        ScriptTextCursor number = script_cursor(text, s);
        if (!script_parse_fixed_arg(&number, nullptr, &fixed, 1, 0)) return false;
        value = fixed;
        (void)radians;
      } else if (!script_parse_long_arg(c, nullptr, &value, 1, 0)) {
        return false;
      }
      if (!script_expect_end_of_line(c)) return false;
      const ScriptRecordHeader r{kViewRotationOpcode, 0, 12};
      session_put_bytes(s, &r, sizeof r, kScriptHeader);
      session_put_bytes(s, &value, 4, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      if (session_get_bytes(s, &value, 4, kScriptLongs) != kSessionDelivered) return false;
      char text[64];
      // Ten digits are enough for a 16.16 value: at most five stand before the point, so the error
      // stays within 0.000005, less than half a step of 1/65536.
      std::snprintf(text, sizeof text, "view_rot_angle \"%.10g\"\n", value / 65536.0);
      script_print_line(text);
      return true;
    }
    case kScriptPlay:
      // Playing only moves past the value; the view is not turned here.
      return session_get_bytes(s, &value, 4, kScriptLongs) == kSessionDelivered;
    case kScriptDescribe:
      // From 0 to two pi, a degree a step, shown in degrees.
      describe_script_fixed_param(kRotationLabel, session_tell(s), 0, kTwoPiFixed, kOneDegreeFixed, kDegreesDisplay);
      return session_get_bytes(s, &value, 4, kScriptLongs) == kSessionDelivered;
    default:
      return true;
  }
}

bool instruction_string_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return string_command(mode, s, h, argument, "instruction_string", kInstructionStringOpcode, 0,
                        instruction_string_command, kInstructionLabel);
}

bool artist_name_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return string_command(mode, s, h, argument, "artist_name", kArtistNameCommandOpcode, kOpcodeNotPaced,
                        artist_name_command, kArtistLabel);
}

bool is_brisal_3_command(int16_t mode, ScriptSession* s, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return registered("is_brisal_3", kIsBrisal3Opcode, is_brisal_3_command, kOpcodeNotPaced);
    case kScriptParse:
      // The rest of the line is ignored.
      session_put_opcode(s, kIsBrisal3Opcode);
      return true;
    case kScriptPrint:
      script_print_line("is_brisal_3\n");
      return true;
    case kScriptPlay:
      // Marks the node as having a version but leaves the number in script_version alone, unlike
      // script_version_number.
      if (PlaybackNode* node = node_of(argument)) node->has_script_version = 1;
      record_opcode(kIsBrisal3Opcode);
      return true;
    default:
      return true;
  }
}

bool start_random_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  int32_t seeds[2] = {0, 0};
  // The record length tells the two forms apart: 8 header bytes and one seed make 12, with a
  // second seed 16.
  const auto read_seeds = [&](int* count) {
    *count = h->length >= 16 ? 2 : 1;
    return session_get_bytes(s, seeds, *count * 4, kScriptLongs) == kSessionDelivered;
  };
  switch (mode) {
    case kScriptRegister:
      return registered("start_random", kStartRandomOpcode, start_random_command, kOpcodeNotPaced);
    case kScriptParse: {
      ScriptTextCursor* c = cursor_of(argument);
      if (!script_parse_long_arg(c, nullptr, &seeds[0], 1, 0)) return false;
      // The seeds take effect while the line is parsed, and not only when the record is played.
      set_script_program_random_seed(seeds[0]);
      if (!script_at_end_of_line(c)) {
        if (!script_parse_long_arg(c, nullptr, &seeds[1], 1, 0)) return false;
        if (!script_expect_end_of_line(c)) return false;
        set_brush_random_seed(seeds[1]);
      } else {
        // A one-seed line keeps the brush generator as it is, and the record says so.
        seeds[1] = static_cast<int32_t>(dab_random_seed());
      }
      const ScriptRecordHeader r{kStartRandomOpcode, 0, 16};
      session_put_bytes(s, &r, sizeof r, kScriptHeader);
      session_put_bytes(s, seeds, sizeof seeds, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      int count = 0;
      if (!read_seeds(&count)) return false;
      char text[64];
      if (count == 2)
        std::snprintf(text, sizeof text, "start_random %" PRId32 " %" PRId32 "\n", seeds[0], seeds[1]);
      else
        std::snprintf(text, sizeof text, "start_random %" PRId32 "\n", seeds[0]);
      script_print_line(text);
      return true;
    }
    case kScriptPlay: {
      int count = 0;
      if (!read_seeds(&count)) return false;
      set_script_program_random_seed(seeds[0]);
      if (count == 2) set_brush_random_seed(seeds[1]);
      // Read back from the generators after seeding, so the recording holds the seeds in force,
      // not those in the record: a replaced seed goes in as its replacement, and a record with one
      // seed is passed on with two.
      const int32_t now[2] = {random_seed_value(), static_cast<int32_t>(dab_random_seed())};
      const ScriptRecordHeader r{kStartRandomOpcode, 0, 16};
      record_to_all_sessions(&r, sizeof r, kScriptHeader);
      record_to_all_sessions(now, sizeof now, kScriptLongs);
      return true;
    }
    case kScriptDescribe: {
      const int count = h->length >= 16 ? 2 : 1;
      for (int i = 0; i < count; ++i) {
        describe_script_long_param(kSeedLabel, session_tell(s), 1, 0);
        if (session_get_bytes(s, &seeds[i], 4, kScriptLongs) != kSessionDelivered) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool playback_session_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  if (mode != kScriptPlay)
    return string_command(mode, s, h, argument, "playback_session", kPlaybackSessionOpcode, 0,
                          playback_session_command, kSessionNameLabel);
  std::string name;
  if (!read_record_pstring(s, *h, &name)) return false;
  int depth = 0;
  // Counts the playbacks under way. Without the limit, a session that plays itself by name would
  // nest without end.
  for (PlaybackNode* p = playback_stack(); p; p = p->next) ++depth;
  if (depth >= kMaxNestedPlaybacks) {
    error_alert(kScriptErrorTooDeep);
    return false;
  }
  // A session in memory has no library to look the name up in.
  if (s->storage_kind != kSessionInChunks) return true;
  const int16_t id = find_script_resource_by_name(name);
  // An unknown name is no failure: the command does nothing and the outer playback goes on.
  if (id < 0) return true;
  PlaybackNode* node = node_of(argument);
  // The nested session takes over the kind of the playback that called it, or the ordinary kind
  // when there is no node.
  start_playback(id, node ? node->kind : kOrdinaryPlayback);
  return true;
}

bool playback_reference_rectangle_command(int16_t mode, ScriptSession* s, ScriptRecordHeader*, void* argument) {
  static const char* const kWords[4] = {"top", "left", "bottom", "right"};
  int16_t sides[4] = {};
  switch (mode) {
    case kScriptRegister:
      return registered("playback_reference_rectangle", kReferenceRectangleCommandOpcode,
                        playback_reference_rectangle_command, kOpcodeNotPaced | kOpcodeNeedsDocument);
    case kScriptParse: {
      for (int i = 0; i < 4; ++i)
        if (!script_parse_short_arg(cursor_of(argument), kWords[i], &sides[i], -32767, 32767)) return false;
      if (!script_expect_end_of_line(cursor_of(argument))) return false;
      record_reference_rectangle(s, ShortRect{sides[0], sides[1], sides[2], sides[3]});
      return true;
    }
    case kScriptPrint:
      if (!read_words(s, sides, 4)) return false;
      script_print_line("playback_reference_rectangle top " + std::to_string(sides[0]) + " left " +
                        std::to_string(sides[1]) + " bottom " + std::to_string(sides[2]) + " right " +
                        std::to_string(sides[3]) + "\n");
      return true;
    case kScriptPlay: {
      if (!read_words(s, sides, 4)) return false;
      PlaybackNode* node = node_of(argument);
      uint8_t rectangle = 0;
      // Mapping needs a selection that canvas_has_selection also reports as a rectangle; the
      // canvas is tested first because there may be none.
      const bool selected = current_canvas && canvas_has_selection(current_canvas, &rectangle) && rectangle;
      const int32_t width = sides[3] - sides[1], height = sides[2] - sides[0];
      if (node && selected && width > 0 && height > 0) {
        const ShortRect& sel = current_canvas->selection_state.marquee;
        node->origin_h = sides[1] * 65536;
        node->origin_v = sides[0] * 65536;
        // Selection size over recorded size in 16.16: a recorded width of 200 and a selection 100
        // wide give 32768, or one half. The shift is done in 64 bits because the difference of two
        // shorts can reach 65535, which no longer fits in 32 bits once shifted.
        node->scale_h = static_cast<int32_t>((static_cast<int64_t>(sel.right - sel.left) << 16) / width);
        node->scale_v = static_cast<int32_t>((static_cast<int64_t>(sel.bottom - sel.top) << 16) / height);
        node->offset_h = sel.left * 65536;
        node->offset_v = sel.top * 65536;
        node->mapping_active = 1;
      } else if (node) {
        // Switched off explicitly, so that the mapping of an earlier rectangle in this playback
        // does not stay in force.
        node->mapping_active = 0;
      }
      // The sides are recorded as they were read, whether or not a mapping was set up.
      record_reference_rectangle(nullptr, ShortRect{sides[0], sides[1], sides[2], sides[3]});
      return true;
    }
    case kScriptDescribe:
      for (int i = 0; i < 4; ++i) {
        describe_script_short_param(static_cast<int16_t>(kFirstRectangleLabel + i), session_tell(s), 1, 0);
        if (!read_words(s, &sides[i], 1)) return false;
      }
      return true;
    default:
      return true;
  }
}

bool end_time_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return time_command(mode, s, h, argument, "end_time", kEndTimeCommandOpcode, end_time_command);
}

bool start_time_command(int16_t mode, ScriptSession* s, ScriptRecordHeader* h, void* argument) {
  return time_command(mode, s, h, argument, "start_time", kStartTimeCommandOpcode, start_time_command);
}
