// The variable_blur_concentration session command: both radii and the amount source, recorded
// after every completed run and played back without the dialog.
#include <cstdio>

#include "effects/depth_of_field/depth_of_field.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"

namespace {

// String list 24: the parameter labels; menu 122 names the sources.
constexpr int16_t kMaximumLabel = 385;
constexpr int16_t kMinimumLabel = 386;
constexpr int16_t kSourceNames = 122;

// One record's values in the order they travel: maximum, minimum, source. Parsing, reading,
// describing and recording all keep this order, so a change to one has to be made in the others.
struct DepthRecord {
  int32_t maximum = 0, minimum = 0;  // 16.16
  int16_t using_source = 0;
};

bool get(ScriptSession* s, void* out, int32_t n, int16_t conversion) {
  return session_get_bytes(s, out, n, conversion) == kSessionDelivered;
}

// Stops at the first value that is not delivered, leaving the later members at zero; callers
// discard the record then.
bool read_record(ScriptSession* s, DepthRecord& r) {
  return get(s, &r.maximum, 4, kScriptLongs) && get(s, &r.minimum, 4, kScriptLongs) &&
         get(s, &r.using_source, 2, kScriptWords);
}

// Nothing is put into the session until the whole line has been read, so a malformed line leaves
// no partial record. The source is parsed with the bounds 1 and 8, and 8 stands for the third
// channel entry.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  DepthRecord r;
  // The radii are not clamped: a minimum above the maximum turns clamping off.
  if (!script_parse_fixed_arg(cursor, "maximum", &r.maximum, 1.0, 0.0) ||
      !script_parse_fixed_arg(cursor, "minimum", &r.minimum, 1.0, 0.0) ||
      !script_parse_short_arg(cursor, "using", &r.using_source, 1, 8) || !script_expect_end_of_line(cursor))
    return false;
  const ScriptRecordHeader h{kDepthOfFieldOpcode, 0, kDepthOfFieldRecordLength};
  return session_put_bytes(session, &h, sizeof h, kScriptHeader) &&
         session_put_bytes(session, &r.maximum, 4, kScriptLongs) &&
         session_put_bytes(session, &r.minimum, 4, kScriptLongs) &&
         session_put_bytes(session, &r.using_source, 2, kScriptWords);
}

// Sets the pixel radii only (1310720 becomes 20.0) and leaves the 16.16 copies to
// run_depth_of_field. The shared settings keep the played values afterwards. True means the record
// was read, even if the run itself was cancelled.
bool play(ScriptSession* session) {
  DepthRecord r;
  if (!read_record(session, r)) return false;
  DepthOfFieldParams& p = depth_of_field_params();
  p.maximum = r.maximum / 65536.0;
  p.minimum = r.minimum / 65536.0;
  p.using_source = r.using_source;
  run_depth_of_field(1);
  return true;
}

bool describe(ScriptSession* session) {
  DepthRecord r;
  // Each description takes the session position of its value, so it has to come before the read
  // that moves past that value.
  describe_script_fixed_param(kMaximumLabel, session_tell(session), 0x10000, 100 << 16, 0, 2);
  if (!get(session, &r.maximum, 4, kScriptLongs)) return false;
  describe_script_fixed_param(kMinimumLabel, session_tell(session), 0x10000, 100 << 16, 0, 2);
  if (!get(session, &r.minimum, 4, kScriptLongs)) return false;
  describe_script_menu_param(kSourceNames, session_tell(session), 0);
  return get(session, &r.using_source, 2, kScriptWords);
}

}  // namespace

void record_depth_of_field() {
  const DepthOfFieldParams& p = depth_of_field_params();
  const ScriptRecordHeader h{kDepthOfFieldOpcode, 0, kDepthOfFieldRecordLength};
  // Taken from the pixel radii, not from the 16.16 copies in the settings.
  const int32_t maximum = depth_fixed(p.maximum), minimum = depth_fixed(p.minimum);
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&maximum, 4, kScriptLongs);
  record_to_all_sessions(&minimum, 4, kScriptLongs);
  record_to_all_sessions(&p.using_source, 2, kScriptWords);
}

bool variable_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      DepthRecord r;
      if (!read_record(session, r)) return false;
      // The words and their order match what parse accepts, so a printed line can be read back.
      char line[160];
      std::snprintf(line, sizeof line, "variable_blur_concentration maximum %8.3f minimum %8.3f using %d\n",
                    r.maximum / 65536.0, r.minimum / 65536.0, r.using_source);
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    // A mode not handled here counts as success.
    default:
      return true;
  }
}
