// The brush library's settings as the commands reach them: the look choice and the automatic
// brush build.
#pragma once

#include <cstdint>
#include <string>


struct BrushLibraryCommandsState {
  int16_t brush_look = 0;
  uint8_t look_selected = 0;
  std::string library_name;
};
BrushLibraryCommandsState& brush_library_commands_state();

void set_brush_look(int16_t value);
uint8_t look_selected();
uint8_t auto_build_brush();
