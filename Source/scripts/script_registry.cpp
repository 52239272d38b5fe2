#include "scripts/script_registry.h"

#include <utility>
#include <vector>

int16_t script_error_code = 0;
std::string script_error_detail;

namespace {

struct OpcodeEntry {
  ScriptCommandHandler handler = nullptr;
  uint16_t flags = 0;
};

OpcodeEntry* opcode_table() {
  static OpcodeEntry table[kScriptOpcodeCount];
  return table;
}

std::vector<std::pair<std::string, ScriptCommandHandler>>& name_table() {
  static std::vector<std::pair<std::string, ScriptCommandHandler>> names;
  return names;
}

struct SettingEntry {
  ScriptCommandHandler handler = nullptr;
  uint16_t flags = 0;
};
constexpr uint16_t kSettingLong = 0x0001;
constexpr uint16_t kSettingReserved = 0x4000;

SettingEntry* setting_table() {
  static SettingEntry table[kScriptSettingRows];
  return table;
}

bool valid(int16_t opcode) { return opcode >= 0 && opcode < kScriptOpcodeCount; }

}  // namespace

void set_script_error(int16_t code, const std::string& detail) {
  script_error_code = code;
  script_error_detail = detail;
}

int16_t register_script_command_name(const char* keyword, ScriptCommandHandler handler) {
  auto& names = name_table();
  if (names.size() >= static_cast<size_t>(kScriptCommandNameRows)) {
    set_script_error(kScriptErrorNamesFull, keyword ? keyword : "");
    return kScriptErrorNamesFull;
  }
  names.emplace_back(keyword ? keyword : "", handler);
  return 0;
}

int16_t register_script_opcode(int16_t opcode, ScriptCommandHandler handler, uint16_t flags) {
  if (!valid(opcode)) {
    set_script_error(kScriptErrorBadOpcode, std::to_string(opcode));
    return kScriptErrorBadOpcode;
  }
  OpcodeEntry& e = opcode_table()[opcode];
  if (e.handler) {
    set_script_error(kScriptErrorOpcodeTaken, std::to_string(opcode));
    return kScriptErrorOpcodeTaken;
  }
  e.handler = handler;
  e.flags = flags;
  return 0;
}

int16_t register_script_setting_handler(int16_t control_index, ScriptCommandHandler handler,
                                        bool long_value) {
  if (control_index < 0 || control_index >= kScriptSettingRows) {
    set_script_error(kScriptErrorBadSetting, std::to_string(control_index));
    return kScriptErrorBadSetting;
  }
  SettingEntry& e = setting_table()[control_index];
  if (e.handler || e.flags) {
    set_script_error(kScriptErrorSettingTaken, std::to_string(control_index));
    return kScriptErrorSettingTaken;
  }
  e.handler = handler;
  e.flags = static_cast<uint16_t>((handler ? 0 : kSettingReserved) | (long_value ? kSettingLong : 0));
  return 0;
}

ScriptCommandHandler script_setting_handler(const ScriptRecordHeader& header) {
  if (header.opcode != kOpcodeLongSetting && header.opcode != kOpcodeShortSetting) return nullptr;
  const int32_t index = header.sub_code & 0xFF;
  if (index >= kScriptSettingRows) return nullptr;
  const SettingEntry& e = setting_table()[index];
  const bool long_record = header.opcode == kOpcodeLongSetting;
  if (!e.handler || long_record != ((e.flags & kSettingLong) != 0)) return nullptr;
  return e.handler;
}

void set_script_opcode_flags(int16_t opcode, uint16_t flags) {
  if (valid(opcode)) opcode_table()[opcode].flags = flags;
}

ScriptCommandHandler script_opcode_handler(int16_t opcode) {
  return valid(opcode) ? opcode_table()[opcode].handler : nullptr;
}

uint16_t script_opcode_flags(int16_t opcode) { return valid(opcode) ? opcode_table()[opcode].flags : 0; }

ScriptCommandHandler script_command_handler(const std::string& keyword) {
  for (const auto& [name, handler] : name_table())
    if (name == keyword) return handler;
  return nullptr;
}
