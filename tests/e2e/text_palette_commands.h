// The Text palette's named commands as its controls send them: a command name with the control's
// 16.16 and 16-bit values.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "commands/menu_commands.h"
#include "palettes/palette_obj.h"

namespace e2e {

// What a palette control hands its command: a 16.16 value and a 16-bit value.
class PaletteValue : public palette_obj {
 public:
  PaletteValue(int32_t fixed, int16_t value) : fixed_(fixed), value_(value) {}
  bool QueryA() override { return true; }
  bool QueryB() override { return true; }
  int32_t GetFixedValue() override { return fixed_; }
  int16_t GetShortValue() override { return value_; }

 private:
  int32_t fixed_;
  int16_t value_;
};

inline void send_palette_command(const char* command, double fixed, int16_t value = 0) {
  std::basic_string<unsigned char> text(1, static_cast<unsigned char>(std::string(command).size()));
  text.append(reinterpret_cast<const unsigned char*>(command));
  PaletteValue control(static_cast<int32_t>(std::lround(fixed * 65536.0)), value);
  perform_menu_command_by_text(text.c_str(), &control, 0, 0);
}

}  // namespace e2e
