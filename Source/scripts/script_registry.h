// The handlers of recordable commands: one table by opcode, one by keyword, and the error code
// that a failing registration, parse or playback leaves for the script's user.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/session_script.h"

// Handler modes.
enum ScriptMode : int16_t {
  kScriptRegister = 0,
  kScriptParse = 1,     // the fourth argument is a ScriptTextCursor
  kScriptPrint = 2,
  kScriptPlay = 3,      // the fourth argument is the PlaybackState
  kScriptDescribe = 4,  // the body is passed over
};

using ScriptCommandHandler = bool (*)(int16_t mode, ScriptSession* session,
                                      ScriptRecordHeader* header, void* argument);

constexpr int16_t kScriptOpcodeCount = 348;
constexpr int32_t kScriptCommandNameRows = 500;
constexpr int16_t kScriptSettingRows = 194;

// The control-setting records: 32-bit values travel in opcode 5, 16-bit ones in opcode 6; the
// sub-code's low byte is the control index.
constexpr int16_t kOpcodeLongSetting = 5;
constexpr int16_t kOpcodeShortSetting = 6;

// Opcode flags.
constexpr uint16_t kOpcodeNeedsDocument = 0x2;
constexpr uint16_t kOpcodeNeedsSelection = 0x8;
constexpr uint16_t kOpcodeNotPaced = 0x100;

// Errors.
constexpr int16_t kScriptErrorNoMemory = 11;
constexpr int16_t kScriptErrorNamesFull = 458;
constexpr int16_t kScriptErrorBadOpcode = 460;
constexpr int16_t kScriptErrorOpcodeTaken = 461;
constexpr int16_t kScriptErrorBadSetting = 462;
constexpr int16_t kScriptErrorSettingTaken = 463;

// The last error of a registration, parse or playback (0 none) and the words it names.
extern int16_t script_error_code;
extern std::string script_error_detail;
void set_script_error(int16_t code, const std::string& detail = {});

// Both return 0 or the error code (also left in script_error_code).
int16_t register_script_command_name(const char* keyword, ScriptCommandHandler handler);
int16_t register_script_opcode(int16_t opcode, ScriptCommandHandler handler, uint16_t flags);
void set_script_opcode_flags(int16_t opcode, uint16_t flags);
// A null handler reserves the index for good.
int16_t register_script_setting_handler(int16_t control_index, ScriptCommandHandler handler,
                                        bool long_value);

ScriptCommandHandler script_opcode_handler(int16_t opcode);
uint16_t script_opcode_flags(int16_t opcode);
ScriptCommandHandler script_command_handler(const std::string& keyword);
// The handler of a control-setting record, or null when its index has none or the record's
// opcode does not carry the width the index was registered with.
ScriptCommandHandler script_setting_handler(const ScriptRecordHeader& header);
