/*
 * Converts between a script line's text and its stored record, driven by a FloatRecordForm table.
 * Parsing and recording write a header followed by the floats; printing, describing and reading
 * take the floats back in field order. None of the readers touches the header, so the session must
 * already stand past it.
 */
#include "effects/focus/float_records.h"

#include <cstdio>
#include <string>

#include "scripts/rows/param_reporters.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kMostFields = 8;

// The length covers header and floats: a three-field form gives kRecordHeaderBytes + 12.
ScriptRecordHeader header_of(const FloatRecordForm& form) {
  return ScriptRecordHeader{form.opcode, 0, static_cast<int32_t>(kRecordHeaderBytes + 4 * form.count)};
}

}  // namespace

bool parse_float_record(const FloatRecordForm& form, ScriptSession* session, ScriptTextCursor* cursor) {
  if (form.count > kMostFields) return false;
  float values[kMostFields] = {};
  for (int16_t i = 0; i < form.count; ++i) {
    const FloatField& f = form.fields[i];
    double v = 0.0;
    if (!script_parse_double_arg(cursor, f.keyword, &v, f.minimum, f.maximum)) return false;
    values[i] = static_cast<float>(v);
  }
  // Nothing is written until the whole line has parsed, so a bad value or trailing text leaves no
  // partial record.
  if (!script_expect_end_of_line(cursor)) return false;
  const ScriptRecordHeader h = header_of(form);
  session_put_bytes(session, &h, sizeof h, kScriptHeader);
  session_put_bytes(session, values, 4 * form.count, kScriptFloats);
  return true;
}

// On a failed read the earlier elements of out are already overwritten.
bool read_float_record(const FloatRecordForm& form, ScriptSession* session, float* out) {
  for (int16_t i = 0; i < form.count; ++i)
    if (session_get_bytes(session, &out[i], sizeof out[i], kScriptFloats) != kSessionDelivered) return false;
  return true;
}

bool print_float_record(const FloatRecordForm& form, ScriptSession* session) {
  if (form.count > kMostFields) return false;
  float values[kMostFields] = {};
  if (!read_float_record(form, session, values)) return false;
  std::string line = form.command;
  for (int16_t i = 0; i < form.count; ++i) {
    char part[64];
    // A radius of 3 becomes " radius    3.00000": one separating space, then three of padding to
    // reach width 10.
    std::snprintf(part, sizeof part, " %s %10.5f", form.fields[i].keyword, static_cast<double>(values[i]));
    line += part;
  }
  script_print_line(line + "\n");
  return true;
}

bool describe_float_record(const FloatRecordForm& form, ScriptSession* session) {
  for (int16_t i = 0; i < form.count; ++i) {
    const FloatField& f = form.fields[i];
    // The position is taken before the value is read, so it is the field's own; the read below
    // only steps to the next field.
    describe_script_fixed_float_param(f.label, session_tell(session), f.lower, f.upper, f.step, f.display);
    float skipped = 0.0f;
    if (session_get_bytes(session, &skipped, sizeof skipped, kScriptFloats) != kSessionDelivered) return false;
  }
  return true;
}

void record_float_record(const FloatRecordForm& form, const float* values) {
  const ScriptRecordHeader h = header_of(form);
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  record_to_all_sessions(values, 4 * form.count, kScriptFloats);
}
