// The brush library's settings as the commands reach them: the look, method and submethod
// choices and the automatic brush build.
#pragma once

#include <cstdint>
#include <string>


struct BrushLibraryCommandsState {
  int16_t brush_look = 0;
  int16_t brush_method = 0;
  int16_t brush_submethod = 0;
  uint8_t look_selected = 0;
  std::string library_name;
  int16_t committed_brush_method = 0;
  int16_t committed_brush_submethod = 0;
};
BrushLibraryCommandsState& brush_library_commands_state();

void set_brush_look(int16_t value);
void set_brush_method(int16_t value);
void set_brush_submethod(int16_t value);
uint8_t look_selected();
uint8_t auto_build_brush();
void commit_brush_method();
void commit_brush_submethod();
