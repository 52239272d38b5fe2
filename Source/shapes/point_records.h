// The session records of the point tools that carry 16.16 document values alone (the pen's
// points, a move of the selected points, a corner drag): each field printed as its keyword and
// "%8.5f", parsed without a range, and played back by the command's own routine.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

struct FixedFieldCommand {
  const char* keyword;
  int16_t opcode;
  const char* const* fields;  // the field keywords, in record order
  int16_t count;
  const int16_t* labels;     // the parameter names that mode 4 reports
  int32_t lower, upper;      // the limits it reports
  bool as_int;               // reported as an int parameter, else as a long
  void (*play)(const int32_t* values);
};

// The record to every recording session.
void record_fixed_fields(int16_t opcode, const int32_t* values, int16_t count);
// The five modes of such a command.
bool run_fixed_field_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument,
                             const FixedFieldCommand& command, bool (*handler)(int16_t, ScriptSession*,
                                                                               ScriptRecordHeader*, void*));
