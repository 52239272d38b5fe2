// The handlers of recordable commands: the keyword table (text keyword to handler), the opcode
// table (record opcode to handler, with what playback needs before it runs one) and the setting
// table (control index of a control-setting record to handler), and the error code that a
// failing registration, parse or playback leaves for the script's user.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/alerts.h"
#include "scripts/session_script.h"

// Handler modes.
enum ScriptMode : int16_t {
  kScriptRegister = 0,
  kScriptParse = 1,     // the fourth argument is a ScriptTextCursor
  kScriptPrint = 2,
  kScriptPlay = 3,      // the fourth argument is the PlaybackNode
  kScriptDescribe = 4,  // the body is passed over
};

// True when done (always in mode 0 and for modes the handler does not know); false when the
// line failed to parse, the record could not be read, or (mode 3) playback is to stop. In mode
// 1 the handler learns with script_keyword_extra() which keyword of a unique pair the line used.
using ScriptCommandHandler = bool (*)(int16_t mode, ScriptSession* session,
                                      ScriptRecordHeader* header, void* argument);

constexpr int16_t kScriptOpcodeCount = 348;
constexpr int32_t kScriptCommandNameRows = 500;
constexpr int16_t kScriptSettingRows = 194;

// The control-setting records: 32-bit values travel in opcode 5, 16-bit ones in opcode 6; the
// sub-code's low byte is the control index.
constexpr int16_t kOpcodeLongSetting = 5;
constexpr int16_t kOpcodeShortSetting = 6;

// Precondition flags: what playback needs before it plays a record of the opcode.
constexpr uint16_t kOpcodeNeedsDocument = 0x0002;
constexpr uint16_t kOpcodeNeedsLayer = 0x0004;
constexpr uint16_t kOpcodeNeedsSelection = 0x0008;  // a selection, or else a current layer
constexpr uint16_t kOpcodeNeedsShapedSelection = 0x0010;
constexpr uint16_t kOpcodeNeedsClipboard = 0x0020;
constexpr uint16_t kOpcodeNeedsUndo = 0x0040;
constexpr uint16_t kOpcodeNeedsLayerKind4 = 0x0080;
constexpr uint16_t kOpcodeNotPaced = 0x0100;        // continues the current playback step
constexpr uint16_t kOpcodeReserved = 0x4000;
// Playback flags.
constexpr uint16_t kOpcodeSwitchesDocument = 0x0001;
constexpr uint16_t kOpcodeEndsMapping = 0x0008;     // with 0x0001

// Setting flags.
constexpr uint16_t kSettingLong = 0x0001;
constexpr uint16_t kSettingReserved = 0x4000;

// Errors, each also the item of string list 1 the user is shown.
constexpr int16_t kScriptErrorNoMemory = kOutOfMemoryAlert;
constexpr int16_t kScriptErrorNamesFull = 458;
constexpr int16_t kScriptErrorNameTaken = 459;
constexpr int16_t kScriptErrorBadOpcode = 460;
constexpr int16_t kScriptErrorOpcodeTaken = 461;
constexpr int16_t kScriptErrorBadSetting = 462;
constexpr int16_t kScriptErrorSettingTaken = 463;

// The last error of a registration, parse or playback (0 none) and the words it names.
extern int16_t script_error_code;
extern std::string script_error_detail;
void set_script_error(int16_t code, const std::string& detail = {});

// Each returns 0 or the error code (also left in script_error_code and shown to the user).
int16_t register_script_command_name(const char* keyword, ScriptCommandHandler handler);
int16_t register_script_command_name_unique(const char* keyword, ScriptCommandHandler handler, bool extra);
int16_t register_script_opcode(int16_t opcode, ScriptCommandHandler handler, uint16_t preconditions);
// ORs playback flags into the opcode's row.
int16_t set_script_opcode_flags(int16_t opcode, uint16_t playback_flags);
// A null handler reserves the index for good.
int16_t register_script_setting_handler(int16_t control_index, ScriptCommandHandler handler,
                                        bool long_value);
// Empties the three tables (and the session list and the suspension) and registers every
// built-in command in its fixed order. False when the tables cannot be had.
bool register_builtin_script_commands();
void clear_script_tables();

ScriptCommandHandler script_opcode_handler(int16_t opcode);
// The precondition flags the opcode was registered with.
uint16_t script_opcode_flags(int16_t opcode);
uint16_t script_opcode_playback_flags(int16_t opcode);
bool script_opcode_reserved(int16_t opcode);
// The first row of the keyword, and its extra flag.
ScriptCommandHandler script_command_handler(const std::string& keyword, bool* extra = nullptr);
// The keyword of the row (0 from the first), or empty past the last.
std::string script_keyword_at(int32_t row, ScriptCommandHandler* handler = nullptr, bool* extra = nullptr);
int32_t script_keyword_count();
// The handler of a control-setting record, or null when its index has none or the record's
// opcode does not carry the width the index was registered with.
ScriptCommandHandler script_setting_handler(const ScriptRecordHeader& header);
uint16_t script_setting_flags(int16_t control_index);

// While the compiler hands a line to its handler: true when the line's keyword was registered
// with the extra flag.
bool script_keyword_extra();
void set_script_keyword_extra(bool extra);
