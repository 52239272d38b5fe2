// The script lines of the focus effects: a keyword followed by named real numbers, stored as a
// record header and one float per field, printed "%10.5f" each.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptTextCursor;

struct FloatField {
  const char* keyword;
  double minimum, maximum;  // parsed values are clamped into these
  int16_t label;            // of the parameter labels list
  float lower, upper, step;  // as the script editor shows the field
  int16_t display;
};

struct FloatRecordForm {
  const char* command;
  int16_t opcode;
  const FloatField* fields;
  int16_t count;
};

bool parse_float_record(const FloatRecordForm& form, ScriptSession* session, ScriptTextCursor* cursor);
bool print_float_record(const FloatRecordForm& form, ScriptSession* session);
// The record's values into out (form.count floats); false at the first failed read.
bool read_float_record(const FloatRecordForm& form, ScriptSession* session, float* out);
bool describe_float_record(const FloatRecordForm& form, ScriptSession* session);
void record_float_record(const FloatRecordForm& form, const float* values);
