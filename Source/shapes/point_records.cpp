/*
 * Handles session records made up of a header and a few 32-bit fixed-point values, driven by a
 * FixedFieldCommand table entry. Recording writes such a record directly, while the mode switch
 * registers the command, parses text into the same layout, and prints, plays or describes a stored
 * one. All paths have to agree on the field order and on four bytes per value.
 */
#include "shapes/point_records.h"

#include <cstdio>
#include <string>

#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// Sets the size of the local value buffer; a larger count is cut to this, so that reading and
// parsing stay within it.
constexpr int16_t kMostFields = 4;

int32_t record_length(int16_t count) { return kRecordHeaderBytes + 4 * count; }

}  // namespace

void record_fixed_fields(int16_t opcode, const int32_t* values, int16_t count) {
  const ScriptRecordHeader header{opcode, 0, record_length(count)};
  record_to_all_sessions(&header, kRecordHeaderBytes, kScriptHeader);
  record_to_all_sessions(values, 4 * count, kScriptLongs);
}

bool run_fixed_field_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument,
                             const FixedFieldCommand& c,
                             bool (*handler)(int16_t, ScriptSession*, ScriptRecordHeader*, void*)) {
  int32_t v[kMostFields] = {};
  const int16_t n = c.count < kMostFields ? c.count : kMostFields;
  switch (mode) {
    case kScriptRegister:
      // The opcode is registered only if registering the keyword returned 0.
      return register_script_command_name(c.keyword, handler) == 0 &&
             register_script_opcode(c.opcode, handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // No range: the lower limit above the upper one.
      for (int16_t k = 0; k < n; ++k)
        if (!script_parse_fixed_arg(cursor, c.fields[k], &v[k], 1.0, 0.0)) return false;
      // Nothing is written to the session until the whole line has been accepted, so a bad field
      // leaves no partial record.
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader h{c.opcode, 0, record_length(n)};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      session_put_bytes(session, v, 4 * n, kScriptLongs);
      return true;
    }
    case kScriptPrint:
    case kScriptPlay: {
      // Printing and playing share this read, and a missing header or a short delivery ends both
      // before any value is used.
      if (!header || session_get_bytes(session, v, 4 * n, kScriptLongs) != kSessionDelivered) return false;
      if (mode == kScriptPlay) {
        c.play(v);
        return true;
      }
      std::string line = c.keyword;
      for (int16_t k = 0; k < n; ++k) {
        char field[48];
        // The stored value is divided by 65536 to print it as a decimal: 98304 comes out as
        // 1.50000.
        std::snprintf(field, sizeof field, " %s %8.5f", c.fields[k], v[k] / 65536.0);
        line += field;
      }
      script_print_line(line + "\n");
      return true;
    }
    case kScriptDescribe: {
      // The offsets count from the first value, four bytes apart, so the third field is reported
      // at start + 8. The values themselves are not read here.
      const int32_t start = session_tell(session);
      for (int16_t k = 0; k < n; ++k) {
        if (c.as_int)
          describe_script_int_param(c.labels[k], start + 4 * k, c.lower, c.upper);
        else
          describe_script_long_param(c.labels[k], start + 4 * k, c.lower, c.upper);
      }
      return true;
    }
    default:
      return true;
  }
}
