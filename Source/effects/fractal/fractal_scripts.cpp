// The make_fractal_texture session command: the size and the shape of the texture, recorded by
// every run of Make Fractal Pattern and played back without the dialog. An older record ends
// after the softness, with no angle or thinness.
#include <cstdio>

#include "effects/fractal/fractal_texture.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// String list 24: the parameter labels.
enum : int16_t { kEdgeLabel = 125, kPowerLabel = 126, kFeatureLabel = 127, kSoftnessLabel = 128, kAngleLabel = 186,
                 kThinnessLabel = 187 };
constexpr double kTwoPi = 6.283185307179586;

// The session record after its header; records of the older length end after softness.
struct FractalTextureRecord {
  int16_t edge = 0;
  double power = 0, feature_size = 0, softness = 0;
  int32_t angle = 0;  // 16.16 radians
  // These zeros stand in for the fields an older record lacks. Printing such a record shows them
  // as they are, while playback does not copy them into the settings.
  double thinness = 0;
};

// Reduces the session's answer to yes or no, so that reads can be chained with && and the first
// one not delivered ends the chain.
bool get(ScriptSession* s, void* out, int32_t n, int16_t conversion) {
  return session_get_bytes(s, out, n, conversion) == kSessionDelivered;
}

// Reads the fields in the order in which put_record and record_fractal_texture write them. The
// three must change together, since nothing in the data tells one field from the next.
bool read_record(ScriptSession* s, const ScriptRecordHeader* h, FractalTextureRecord& r) {
  if (!get(s, &r.edge, 2, kScriptWords) || !get(s, &r.power, 8, kScriptExtended) ||
      !get(s, &r.feature_size, 8, kScriptExtended) || !get(s, &r.softness, 8, kScriptExtended))
    return false;
  // A missing header counts as the older form too. Reading on past softness in a short record
  // would take bytes that do not belong to it.
  if (!h || h->length != kFractalTextureRecordLength) return true;
  return get(s, &r.angle, 4, kScriptLongs) && get(s, &r.thinness, 8, kScriptExtended);
}

bool put_record(ScriptSession* session, const FractalTextureRecord& r) {
  // The length belongs to the record format and must not be worked out from the counts below:
  // without the header they come to 38 bytes, against the constant's 62.
  const ScriptRecordHeader h{kFractalTextureOpcode, 0, kFractalTextureRecordLength};
  return session_put_bytes(session, &h, sizeof h, kScriptHeader) && session_put_bytes(session, &r.edge, 2, kScriptWords) &&
         session_put_bytes(session, &r.power, 8, kScriptExtended) &&
         session_put_bytes(session, &r.feature_size, 8, kScriptExtended) &&
         session_put_bytes(session, &r.softness, 8, kScriptExtended) &&
         session_put_bytes(session, &r.angle, 4, kScriptLongs) &&
         session_put_bytes(session, &r.thinness, 8, kScriptExtended);
}

// Compiles one text line into a record of the full length, whatever the line held. Edge, power,
// feature size and softness are required, and the first that fails ends the parse.
bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  FractalTextureRecord r;
  if (!script_parse_short_arg(cursor, "edge", &r.edge, 64, 2048) ||
      !script_parse_double_arg(cursor, "power", &r.power, -2.0, 0.0) ||
      !script_parse_double_arg(cursor, "feature_size", &r.feature_size, 0.0, 1.0) ||
      !script_parse_double_arg(cursor, "softness", &r.softness, 0.0, 1.0))
    return false;
  // A missing angle or thinness still gives a record; the scanner's error then ends the text.
  if (!script_parse_fixed_arg(cursor, "angle", &r.angle, 0.0, kTwoPi)) r.angle = 0;
  if (!script_parse_double_arg(cursor, "thinness", &r.thinness, 0.0, 1.0)) r.thinness = 0;
  // Nothing goes into the session before the end of the line is accepted, so a rejected line
  // leaves no partial record.
  if (!script_expect_end_of_line(cursor)) return false;
  return put_record(session, r);
}

// Walks the record field by field. Each reporter must run before the read of its field, because
// session_tell then still gives the place where that field begins; the values read only move the
// session forward.
bool describe(ScriptSession* session, const ScriptRecordHeader* h) {
  FractalTextureRecord r;
  describe_script_short_param(kEdgeLabel, session_tell(session), 64, 2048);
  if (!get(session, &r.edge, 2, kScriptWords)) return false;
  describe_script_extended_param(kPowerLabel, session_tell(session), -3.0, 1.0, 0.00390625, 0);
  if (!get(session, &r.power, 8, kScriptExtended)) return false;
  describe_script_extended_param(kFeatureLabel, session_tell(session), 0.001, 1.0, 0.001, 0);
  if (!get(session, &r.feature_size, 8, kScriptExtended)) return false;
  describe_script_extended_param(kSoftnessLabel, session_tell(session), 0.0, 1.0, 0.00390625, 0);
  if (!get(session, &r.softness, 8, kScriptExtended)) return false;
  if (!h || h->length != kFractalTextureRecordLength) return true;
  // The angle is in 16.16 radians: 411776 / 65536 is about 6.2832, a full turn, and 1143 / 65536
  // about 0.01744, one degree.
  describe_script_fixed_param(kAngleLabel, session_tell(session), 0, 411776, 1143, 5);
  if (!get(session, &r.angle, 4, kScriptLongs)) return false;
  describe_script_extended_param(kThinnessLabel, session_tell(session), 0.0, 1.0, 0.01, 0);
  return get(session, &r.thinness, 8, kScriptExtended);
}

}  // namespace

void record_fractal_texture() {
  const FractalTextureSettings& s = fractal_texture_settings();
  const ScriptRecordHeader h{kFractalTextureOpcode, 0, kFractalTextureRecordLength};
  // Adding a half before the cast rounds to the nearest 16.16 step for angles from zero up:
  // 1.5707963 gives 102943.7, stored as 102944.
  const int32_t angle = static_cast<int32_t>(s.angle * 65536 + 0.5);
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(&s.edge, 2, kScriptWords);
  record_to_all_sessions(&s.power, 8, kScriptExtended);
  record_to_all_sessions(&s.feature_size, 8, kScriptExtended);
  record_to_all_sessions(&s.softness, 8, kScriptExtended);
  record_to_all_sessions(&angle, 4, kScriptLongs);
  record_to_all_sessions(&s.thinness, 8, kScriptExtended);
}

// The argument is a text cursor in parse mode and is not used in the others. A mode not listed
// here succeeds without doing anything.
bool fractal_texture_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint: {
      FractalTextureRecord r;
      if (!read_record(session, header, r)) return false;
      char line[256];
      std::snprintf(line, sizeof line,
                    "make_fractal_texture edge %d power %8.5f feature_size %8.5f softness %8.5f angle %.5f thinness "
                    "%8.5f\n",
                    r.edge, r.power, r.feature_size, r.softness, r.angle / 65536.0, r.thinness);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      FractalTextureRecord r;
      FractalTextureSettings& s = fractal_texture_settings();
      // The record is read whole into a local before a setting is touched, so a failed read leaves
      // the settings as they were.
      if (!read_record(session, header, r)) return false;
      s.edge = r.edge;
      s.power = r.power;
      s.feature_size = r.feature_size;
      s.softness = r.softness;
      // An older record says nothing of angle and thinness, so the current settings stay in force
      // for them.
      if (header && header->length == kFractalTextureRecordLength) {
        s.angle = r.angle / 65536.0;
        s.thinness = r.thinness;
      }
      make_fractal_pattern(1);
      return true;
    }
    case kScriptDescribe:
      return describe(session, header);
    default:
      return true;
  }
}
