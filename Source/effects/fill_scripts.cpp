// The three script commands that record and replay fills: "fill" (a source only, played back at
// the current opacity; its record may lack the source), "fill_3" (a source, at full opacity) and
// "opac_fill_3" (a source and an opacity, the form the Fill command records).
#include <cstdio>

#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kSourceLabel = 99;
constexpr int16_t kOpacityLabel = 108;
// The parsers admit larger numbers than these four choices; run_fill asks fill_source_available
// about the source before it fills.
constexpr int16_t kSourceChoices = 4;
// The declared length of a record that holds a source and nothing more. For "fill" it is also the
// test for whether a source follows the header.
constexpr int32_t kSourceRecordLength = 10;
constexpr int16_t kOldFillMaximum = 20;
constexpr int16_t kFillMaximum = 255;

bool read_source(ScriptSession* session, int16_t* source) {
  return session_get_bytes(session, source, sizeof *source, kScriptWords) == kSessionDelivered;
}

bool read_opacity(ScriptSession* session, double* opacity) {
  return session_get_bytes(session, opacity, sizeof *opacity, kScriptExtended) == kSessionDelivered;
}

// The header goes first and the source after it, the order in which the readers take them back.
void put_source_record(ScriptSession* session, int16_t opcode, int16_t source) {
  const ScriptRecordHeader h{opcode, 0, kSourceRecordLength};
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, &source, sizeof source, kScriptWords);
}

// The format must hold exactly one %d, since the source is the only value passed.
void print(const char* format, int16_t source) {
  char line[64];
  std::snprintf(line, sizeof line, format, source);
  script_print_line(line);
}

// The old "fill" record may stop after its header: the source is then 0.
bool old_fill_source(ScriptSession* session, const ScriptRecordHeader* header, int16_t* source) {
  *source = 0;
  // The session is read only when the header declares length 10. Otherwise nothing is consumed and
  // the answer is true with source 0, so false means a failed read.
  return !header || header->length != kSourceRecordLength || read_source(session, source);
}

}  // namespace

// Parsing writes its record only once the whole line has been accepted, so a bad line leaves no
// partial record. Modes not handled here succeed without doing anything.
bool fill_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  int16_t source = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // Without "with" the source stays 0 and is still written out, so "fill" alone gives the same
      // record as "fill with 0". The lower bound 0 keeps out -1, which run_fill would take as a
      // request for the dialog.
      if (script_match_keyword(cursor, "with") &&
          !script_parse_short_arg(cursor, nullptr, &source, 0, kOldFillMaximum))
        return false;
      if (!script_expect_end_of_line(cursor)) return false;
      put_source_record(session, kFillOpcode, source);
      return true;
    }
    case kScriptPrint:
      if (!old_fill_source(session, header, &source)) return false;
      print("fill with %d\n", source);
      return true;
    case kScriptPlay:
      if (!old_fill_source(session, header, &source)) return false;
      // run_fill puts back the setting it found on entry, so storing the source first makes it
      // outlast the fill. Passing true brings up no dialog, because the source is given, but has a
      // successful fill recorded, now as "opac_fill_3" with the opacity in force.
      fill_with_setting = source;
      run_fill(source, true);
      return true;
    case kScriptDescribe:
      if (!header || header->length != kSourceRecordLength) return true;
      // The position is taken before the read, while the session still stands at the source.
      describe_script_choice_param(kSourceLabel, session_tell(session), kSourceChoices);
      return read_source(session, &source);
    default:
      return true;
  }
}

bool fill_3_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t source = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "with", &source, 0, kFillMaximum) || !script_expect_end_of_line(cursor))
        return false;
      put_source_record(session, kFill3Opcode, source);
      return true;
    }
    case kScriptPrint:
      if (!read_source(session, &source)) return false;
      print("fill_3 with %d\n", source);
      return true;
    case kScriptPlay:
      if (!read_source(session, &fill_with_setting)) return false;
      // The fill takes its opacity from this setting, so it must be set before run_fill. It stays
      // at 1.0 afterwards, and a recording of this fill carries that value.
      fill_opacity_setting = 1.0;
      run_fill(fill_with_setting, true);
      return true;
    case kScriptDescribe:
      describe_script_choice_param(kSourceLabel, session_tell(session), kSourceChoices);
      return read_source(session, &source);
    default:
      return true;
  }
}

bool opac_fill_3_script(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t source = 0;
  double opacity = 0.0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, "with", &source, 0, kFillMaximum) ||
          !script_parse_double_arg(cursor, "opacity", &opacity, 0.0, 1.0) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader h{kOpacityFillOpcode, 0, kOpacityFillRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, &source, sizeof source, kScriptWords);
      session_put_bytes(session, &opacity, sizeof opacity, kScriptExtended);
      return true;
    }
    case kScriptPrint: {
      if (!read_source(session, &source) || !read_opacity(session, &opacity)) return false;
      char line[80];
      // The opacity is padded to eight characters and rounded to five decimals: source 1 at 0.5
      // prints as "opac_fill_3 with 1 opacity  0.50000", and 0.123456 would show as 0.12346.
      std::snprintf(line, sizeof line, "opac_fill_3 with %d opacity %8.5f\n", source, opacity);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      // Both values go straight into the settings that run_fill works from and records, source
      // first as in the record. The result of the fill is not passed on: true means that the
      // record could be read.
      if (!read_source(session, &fill_with_setting) || !read_opacity(session, &fill_opacity_setting)) return false;
      run_fill(fill_with_setting, true);
      return true;
    case kScriptDescribe:
      describe_script_choice_param(kSourceLabel, session_tell(session), kSourceChoices);
      if (!read_source(session, &source)) return false;
      // The source has to be read by now, or the position given here would be the source's and not
      // the opacity's.
      describe_script_extended_param(kOpacityLabel, session_tell(session), 0.0, 1.0, 0.00390625, 0);
      return read_opacity(session, &opacity);
    default:
      return true;
  }
}
