// The built-in script commands as data, and the handlers that register by it.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"

struct BuiltinScriptKeyword {
  const char* keyword;
  int16_t opcode;   // the command's opcode, or -1 for a control-setting command
  int16_t setting;  // the command's control index, or -1
  uint8_t unique;   // registered with register_script_command_name_unique
  uint8_t extra;    // the extra flag of a unique pair's first keyword
};

struct BuiltinScriptOpcode {
  int16_t opcode;
  uint16_t preconditions;
  uint16_t playback_flags;
  int16_t owner;  // the subsystem whose handler plays the record
};

struct BuiltinScriptSetting {
  int16_t index;
  bool long_value;
  int16_t owner;
};

constexpr int kBuiltinScriptKeywordCount = 494;
constexpr int kBuiltinScriptOpcodeCount = 293;
constexpr int kBuiltinScriptSettingCount = 190;
constexpr int kReservedScriptOpcodeCount = 53;
constexpr int kReservedScriptSettingCount = 3;

extern const BuiltinScriptKeyword kBuiltinScriptKeywords[kBuiltinScriptKeywordCount];
extern const BuiltinScriptOpcode kBuiltinScriptOpcodes[kBuiltinScriptOpcodeCount];
extern const BuiltinScriptSetting kBuiltinScriptSettings[kBuiltinScriptSettingCount];
extern const int16_t kReservedScriptOpcodes[kReservedScriptOpcodeCount];
extern const int16_t kReservedScriptSettings[kReservedScriptSettingCount];

// The error a command reports in every mode but registration and describing while the part of the program that
// performs it is not in this build: its scripts fail loudly instead of playing past it.
constexpr int16_t kScriptErrorCommandUnavailable = 464;
bool unavailable_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The keyword of a control-setting command (its first row), or null for an index without one.
const char* builtin_setting_keyword(int16_t index);
// The control index a keyword of a control-setting command names, or -1.
int16_t builtin_setting_of_keyword(const std::string& keyword);

// The handler the program has for the opcode or control index (unavailable_script_command when
// its part is not built).
ScriptCommandHandler builtin_opcode_handler(int16_t opcode);
ScriptCommandHandler builtin_setting_handler(int16_t index);
