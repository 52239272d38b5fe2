// Weaves: the current weave and its settings, the weave editor and the weave library.
#pragma once

#include <cstdint>
#include <string>

// Holds each of the four sizes twice, as a working value and a committed one. The working sizes
// start at 0x10000 and the committed ones at 0, so they differ until the first commit.
struct WeaveCommandsState {
  int16_t weave = 0;
  int32_t weave_h_scale = 0x10000;
  int32_t weave_h_thickness = 0x10000;
  int32_t weave_v_scale = 0x10000;
  int32_t weave_v_thickness = 0x10000;
  // Holds 0 or 1, as set_weaving_fiber_type stores a bool here.
  uint8_t weaving_fiber_type = 0;
  uint8_t weave_defined = 0;
  // Each committed size is copied separately, so committing one leaves the other three alone.
  int32_t committed_weave_h_scale = 0;
  int32_t committed_weave_h_thickness = 0;
  int32_t committed_weave_v_scale = 0;
  int32_t committed_weave_v_thickness = 0;
};
WeaveCommandsState& weave_commands_state();

void set_weave(int16_t value);
void set_weave_h_scale(int32_t value);
void set_weave_h_thickness(int32_t value);
void set_weave_v_scale(int32_t value);
void set_weave_v_thickness(int32_t value);
void set_weaving_fiber_type(bool fiber);
uint8_t weave_defined();
void edit_weave();
void save_weave();
void weave_get_color_set();
void weave_put_color_set();
void open_weave_library();
void reload_weave_library();
void commit_weave_h_scale();
void commit_weave_h_thickness();
void commit_weave_v_scale();
void commit_weave_v_thickness();
