/*
 * Leads from a script word, a record opcode or a control setting to the handler that carries it
 * out. Registration fills one shared set of tables; the first claim to an opcode or setting row
 * holds, except that a row still on unavailable_script_command gives way to a real handler.
 * Refused registrations leave their error in the shared state, raise the alert and return the
 * code. The lookups only read, and clearing the tables means every command must register again
 * before it can be found.
 */
#include "scripts/script_registry.h"
#include "scripts/script_text.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "scripts/builtin_script_commands.h"

int16_t script_error_code = 0;
ScriptParseState script_parse_state;
std::string script_error_detail;

namespace {

struct ScriptCommandEntry {
  ScriptCommandHandler handler = nullptr;
  std::string keyword;
  uint16_t flag = 0;
};

struct ScriptOpcodeEntry {
  ScriptCommandHandler handler = nullptr;
  uint16_t playback_flags = 0;
  // Also carries kOpcodeReserved, which marks a row that was claimed without a handler.
  uint16_t preconditions = 0;
};

struct ScriptSettingEntry {
  ScriptCommandHandler handler = nullptr;
  uint16_t flags = 0;
};

struct Tables {
  // Kept in registration order, because lookups take the first match and a plain keyword may have
  // several rows.
  std::vector<ScriptCommandEntry> keywords;
  ScriptOpcodeEntry opcodes[kScriptOpcodeCount];
  ScriptSettingEntry settings[kScriptSettingRows];
};

Tables& tables() {
  static Tables t;
  return t;
}

bool& keyword_extra() {
  static bool extra = false;
  return extra;
}

bool valid(int16_t opcode) { return opcode >= 0 && opcode < kScriptOpcodeCount; }

int16_t fail(int16_t code, const std::string& detail) {
  set_script_error(code, detail);
  error_alert(code);
  return code;
}

}  // namespace

// Code 0 clears the failed flag, and the default empty detail drops the words of the previous
// error.
void set_script_error(int16_t code, const std::string& detail) {
  script_error_code = code;
  script_parse_state.script_parse_error = code;
  script_parse_state.script_parse_failed = code != 0;
  script_error_detail = detail;
}

// Reservations and playback flags go too, so a reserved opcode or setting can be claimed again
// afterwards.
void clear_script_tables() { tables() = Tables{}; }

namespace {

// A row the built-in registration made for a command that has not registered itself (yet): it
// answers that the command is not available.
bool awaits_its_command(ScriptCommandHandler h) { return h == unavailable_script_command; }

int16_t add_keyword(const char* keyword, ScriptCommandHandler handler, bool unique, bool extra) {
  auto& rows = tables().keywords;
  const std::string word = keyword ? keyword : "";
  // The command's own registration takes over the first row the table holds for it, in its
  // place in the order; registering it again changes nothing.
  if (handler && !awaits_its_command(handler)) {
    // This comes before the row limit, so a full table still lets a command replace its
    // placeholder. The row keeps its own flag; extra is not looked at here. With two placeholder
    // rows of one keyword, handler A takes the first and handler B then takes the second.
    for (ScriptCommandEntry& e : rows)
      if (e.keyword == word && awaits_its_command(e.handler)) {
        e.handler = handler;
        return 0;
      }
    // A unique registration skips this quiet success and goes on to the name check.
    if (!unique)
      for (const ScriptCommandEntry& e : rows)
        if (e.keyword == word && e.handler == handler) return 0;
  }
  if (rows.size() >= static_cast<size_t>(kScriptCommandNameRows)) return fail(kScriptErrorNamesFull, word);
  if (unique)
    for (const ScriptCommandEntry& e : rows)
      if (e.keyword == word) return fail(kScriptErrorNameTaken, word);
  try {
    rows.push_back(ScriptCommandEntry{handler, word, static_cast<uint16_t>(extra ? 1 : 0)});
  } catch (const std::bad_alloc&) {
    return fail(kScriptErrorNoMemory, word);
  }
  return 0;
}

}  // namespace

int16_t register_script_command_name_unique(const char* keyword, ScriptCommandHandler handler, bool extra) {
  return add_keyword(keyword, handler, true, extra);
}

// The plain form keeps duplicates (two rows of one keyword); the unique form refuses them.
int16_t register_script_command_name(const char* keyword, ScriptCommandHandler handler) {
  return add_keyword(keyword, handler, false, false);
}

// A null handler reserves the row: preconditions 0x0002 are stored as 0x4002, and later
// registrations get kScriptErrorOpcodeTaken.
int16_t register_script_opcode(int16_t opcode, ScriptCommandHandler handler, uint16_t preconditions) {
  if (!valid(opcode)) return fail(kScriptErrorBadOpcode, std::to_string(opcode));
  ScriptOpcodeEntry& e = tables().opcodes[opcode];
  // A command's own registration takes over its row with the conditions the table gives.
  if (handler && (awaits_its_command(e.handler) || e.handler == handler) && e.handler) {
    e.handler = handler;
    return 0;
  }
  if (e.handler || (e.preconditions & kOpcodeReserved)) return fail(kScriptErrorOpcodeTaken, std::to_string(opcode));
  e.handler = handler;
  e.preconditions = handler ? preconditions : static_cast<uint16_t>(preconditions | kOpcodeReserved);
  return 0;
}

int16_t set_script_opcode_flags(int16_t opcode, uint16_t playback_flags) {
  if (!valid(opcode)) return fail(kScriptErrorBadOpcode, std::to_string(opcode));
  // Flags add up: 0x0001 followed by 0x0008 leaves 0x0009. Registering a handler does not touch
  // them, so either call may come first.
  tables().opcodes[opcode].playback_flags |= playback_flags;
  return 0;
}

int16_t register_script_setting_handler(int16_t control_index, ScriptCommandHandler handler, bool long_value) {
  if (control_index < 0 || control_index >= kScriptSettingRows)
    return fail(kScriptErrorBadSetting, std::to_string(control_index));
  ScriptSettingEntry& e = tables().settings[control_index];
  // The width must agree before a placeholder is replaced; otherwise the row counts as taken, as
  // records of the other width would no longer find their handler.
  const bool same_width = ((e.flags & kSettingLong) != 0) == long_value;
  if (handler && e.handler && (awaits_its_command(e.handler) || e.handler == handler) && same_width) {
    e.handler = handler;
    return 0;
  }
  // A reserved row has no handler, so its flags are what show that it is taken.
  if (e.handler || e.flags) return fail(kScriptErrorSettingTaken, std::to_string(control_index));
  e.handler = handler;
  e.flags = static_cast<uint16_t>((handler ? 0 : kSettingReserved) | (long_value ? kSettingLong : 0));
  return 0;
}

ScriptCommandHandler script_opcode_handler(int16_t opcode) {
  return valid(opcode) ? tables().opcodes[opcode].handler : nullptr;
}

// These are the preconditions, not the bits set_script_opcode_flags adds; a reserved row shows
// kOpcodeReserved among them.
uint16_t script_opcode_flags(int16_t opcode) { return valid(opcode) ? tables().opcodes[opcode].preconditions : 0; }

uint16_t script_opcode_playback_flags(int16_t opcode) {
  return valid(opcode) ? tables().opcodes[opcode].playback_flags : 0;
}

bool script_opcode_reserved(int16_t opcode) {
  return valid(opcode) && (tables().opcodes[opcode].preconditions & kOpcodeReserved);
}

// The match is exact, including case. When nothing matches, extra is left as the caller set it.
ScriptCommandHandler script_command_handler(const std::string& keyword, bool* extra) {
  for (const ScriptCommandEntry& e : tables().keywords)
    if (e.keyword == keyword) {
      if (extra) *extra = e.flag != 0;
      return e.handler;
    }
  return nullptr;
}

// A row registered with a null keyword also gives an empty string, so walk the rows by
// script_keyword_count instead of stopping at the first empty one.
std::string script_keyword_at(int32_t row, ScriptCommandHandler* handler, bool* extra) {
  const auto& rows = tables().keywords;
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return {};
  if (handler) *handler = rows[static_cast<size_t>(row)].handler;
  if (extra) *extra = rows[static_cast<size_t>(row)].flag != 0;
  return rows[static_cast<size_t>(row)].keyword;
}

int32_t script_keyword_count() { return static_cast<int32_t>(tables().keywords.size()); }

ScriptCommandHandler script_setting_handler(const ScriptRecordHeader& header) {
  // Only the low byte counts: 0x0105 gives index 5. The mask still allows up to 255, past the 194
  // rows.
  const int index = header.sub_code & 0xFF;
  // Indices past the table's end have no handler.
  if (index >= kScriptSettingRows) return nullptr;
  const ScriptSettingEntry& e = tables().settings[index];
  const bool long_record = header.opcode == kOpcodeLongSetting;
  if (!e.handler || long_record != ((e.flags & kSettingLong) != 0)) return nullptr;
  return e.handler;
}

// Zero does not mean a free index: a 16-bit setting with a handler has no flags either.
uint16_t script_setting_flags(int16_t control_index) {
  return control_index >= 0 && control_index < kScriptSettingRows ? tables().settings[control_index].flags : 0;
}

bool script_keyword_extra() { return keyword_extra(); }
// One value serves the whole program, so it must be set again for each line before its handler
// runs.
void set_script_keyword_extra(bool extra) { keyword_extra() = extra; }
