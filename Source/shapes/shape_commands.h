// Vector shapes as the commands and menus reach them: what the selected shapes allow, the shape
// commands, the shape points and the shape tool's settings.
#pragma once

#include <cstdint>
#include <string>

class BrslDocWindow;
class BrslEditArea;
class cruiser;

// The controls bound to the shape marquee switch.
constexpr int16_t kShapeShowMarqueeControl = 305;

struct ShapeCommandsState {
  uint8_t shape_marquee_shown = 1;  // not saved: shown at every start
  int16_t selection_style = 0;
};
ShapeCommandsState& shape_commands_state();

uint8_t shape_marquee_shown();
void toggle_shape_marquee();
void shape_marquee_menu_text(std::wstring& text);
void reset_shape_tool();
void set_selection_style(int16_t value);
