// The "image_warp" command: the field count, then per field its type and five reals in signed
// 2.30 fixed point (x, y, dx, dy, radius), read back into the field list on playback.
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/values/circular_lists.h"
#include "effects/image_warp/image_warp.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Two bytes of type and five 4-byte reals. A record with two fields states its size as 10 + 2 * 22
// = 54.
constexpr int32_t kFieldBytes = 22;
constexpr int32_t kFixedFieldBytes = 10;
constexpr double kTwoToThe30 = 1073741824.0;
enum : int16_t { kFieldCountLabel = 148, kFieldTypeLabel = 149, kXLabel = 152, kYLabel = 153, kDxLabel = 154,
                 kDyLabel = 155, kRadiusLabel = 156 };

// Truncated toward zero; reals beyond the range of 2.30 are held at its ends rather than
// wrapped into values of the other sign.
int32_t to_2_30(double v) {
  // 0.5 becomes 536870912. -2.0 fits exactly, while 2.0 is one step too large and is held at
  // 2147483647.
  const double scaled = std::trunc(v * kTwoToThe30);
  if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(scaled);
}
// The division is exact in double, so a stored value comes back unchanged; what was lost was cut
// off in to_2_30, less than one part in 2^30.
double from_2_30(int32_t v) { return v / kTwoToThe30; }

void put_header(ScriptSession* session, int16_t n) {
  // The size is fixed here from n, so exactly n fields must follow the count.
  const ScriptRecordHeader h{kImageWarpOpcode, 0, kFixedFieldBytes + kFieldBytes * n};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &n, sizeof n, kScriptWords);
}

// Type and values are read in two calls because they need different conversions, words and longs,
// and because padding may stand between them in memory but not in the record.
struct StoredField {
  int16_t type = 0;
  int32_t values[5] = {};  // x, y, dx, dy, radius
};

bool get_count(ScriptSession* session, int16_t* n) {
  return session_get_bytes(session, n, sizeof *n, kScriptWords) == kSessionDelivered;
}

bool get_field(ScriptSession* session, StoredField* f) {
  return session_get_bytes(session, &f->type, sizeof f->type, kScriptWords) == kSessionDelivered &&
         session_get_bytes(session, f->values, sizeof f->values, kScriptLongs) == kSessionDelivered;
}

bool parse(ScriptSession* session, ScriptTextCursor* cursor) {
  int16_t n = 0;
  if (!script_parse_short_arg(cursor, "fields", &n, 0, 255) || !script_expect_end_of_line(cursor)) return false;
  // The header needs nothing but the count and goes out before the field lines are read. When a
  // later line fails, false is returned with the start of the record already in the session.
  put_header(session, n);
  struct Real {
    const char* keyword;
    double lower, upper;
  };
  // The order is that of the text and of the record alike, and must match StoredField::values. The
  // limits apply to the typed number; a radius of 3 passes here but is stored just under 2, the
  // top of 2.30.
  static constexpr Real kReals[5] = {{"x", -1.0, 2.0}, {"y", -1.0, 2.0}, {"dx", -2.0, 2.0}, {"dy", -2.0, 2.0},
                                     {"radius", 0.0, 3.0}};
  for (int16_t i = 0; i < n; ++i) {
    int16_t type = 0;
    if (!script_read_continuation_line(cursor, "vector_field") || !script_parse_short_arg(cursor, "type", &type, 0, 255))
      return false;
    session_put_bytes(session, &type, sizeof type, kScriptWords);
    for (const Real& r : kReals) {
      double v = 0;
      if (!script_parse_double_arg(cursor, r.keyword, &v, r.lower, r.upper)) return false;
      const int32_t stored = to_2_30(v);
      session_put_bytes(session, &stored, sizeof stored, kScriptLongs);
    }
    if (!script_expect_end_of_line(cursor)) return false;
  }
  return script_read_continuation_line(cursor, "end_image_warp") && script_expect_end_of_line(cursor);
}

bool print(ScriptSession* session) {
  int16_t n = 0;
  if (!get_count(session, &n)) return false;
  char line[200];
  std::snprintf(line, sizeof line, "image_warp fields %d\n", n);
  script_print_line(line);
  for (int16_t i = 0; i < n; ++i) {
    StoredField f;
    if (!get_field(session, &f)) return false;
    // Writes the keywords in the order parse expects them. Five decimals are coarser than 2.30, so
    // a value that goes through the text can change slightly.
    std::snprintf(line, sizeof line, "  vector_field type %d x %7.5f y %7.5f dx %7.5f dy %7.5f radius %7.5f\n", f.type,
                  from_2_30(f.values[0]), from_2_30(f.values[1]), from_2_30(f.values[2]), from_2_30(f.values[3]),
                  from_2_30(f.values[4]));
    script_print_line(line);
  }
  script_print_line("end_image_warp\n");
  return true;
}

bool play(ScriptSession* session) {
  int16_t n = 0;
  if (!get_count(session, &n)) return false;
  // The count has been read by now, so a record that fails at once leaves the present list alone.
  // From here on the old fields are gone.
  free_warp_fields();
  for (int16_t i = 0; i < n; ++i) {
    StoredField f;
    // A field that cannot be read or held leaves nothing behind: the effect does not run.
    if (!get_field(session, &f) ||
        !append_warp_field(f.type, from_2_30(f.values[0]), from_2_30(f.values[1]), from_2_30(f.values[2]),
                           from_2_30(f.values[3]), from_2_30(f.values[4]))) {
      free_warp_fields();
      return false;
    }
  }
  // Playback flag 1 makes the effect take the list just filled instead of opening the dialog. A
  // count of 0 still runs it, with an empty list.
  image_warp_effect(1);
  return true;
}

bool describe(ScriptSession* session) {
  describe_script_short_param(kFieldCountLabel, session_tell(session), 1, 255);
  int16_t n = 0;
  if (!get_count(session, &n)) return false;
  for (int16_t i = 0; i < n; ++i) {
    // session_tell is asked before the value is read, so the description carries the place where
    // the value starts. The read that follows moves on to the next one.
    describe_script_choice_param(kFieldTypeLabel, session_tell(session), 3);
    int16_t type = 0;
    if (session_get_bytes(session, &type, sizeof type, kScriptWords) != kSessionDelivered) return false;
    for (int16_t label : {kXLabel, kYLabel, kDxLabel, kDyLabel, kRadiusLabel}) {
      // The upper limit 0x40000000 is 1.0 in 2.30.
      describe_script_long_param(label, session_tell(session), 0, 0x40000000);
      int32_t v = 0;
      if (session_get_bytes(session, &v, sizeof v, kScriptLongs) != kSessionDelivered) return false;
    }
  }
  return true;
}

}  // namespace

void record_image_warp() {
  const ListHead& list = warp_field_list();
  const auto n = static_cast<int16_t>(list_count(&list));
  put_header(nullptr, n);
  // The list is circular and its head is not a field, so the walk stops on coming back to the
  // head; the null test covers a head that was never linked.
  for (const ListNode* node = list.next; node && node != &list; node = node->next) {
    // The cast relies on link being the first member of WarpField.
    const auto* f = reinterpret_cast<const WarpField*>(node);
    const int32_t values[5] = {to_2_30(f->x), to_2_30(f->y), to_2_30(f->dx), to_2_30(f->dy), to_2_30(f->radius)};
    // Type first, then the five reals as longs, the same layout get_field reads back.
    record_to_all_sessions(&f->type, sizeof f->type, kScriptWords);
    record_to_all_sessions(values, sizeof values, kScriptLongs);
  }
}

bool image_warp_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      return parse(session, static_cast<ScriptTextCursor*>(argument));
    case kScriptPrint:
      return print(session);
    case kScriptPlay:
      return play(session);
    case kScriptDescribe:
      return describe(session);
    default:
      // Modes without work here count as handled.
      return true;
  }
}
