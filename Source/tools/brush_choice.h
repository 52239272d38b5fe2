// What choosing a brush does to the tools: choosing a variant makes the brush tool current,
// except while the cloner tool itself changes the brush category.
#pragma once

#include <cstdint>

constexpr int16_t kBrushToolIdentifier = 1;

// False while the cloner tool changes the category itself; true when the cloner has not switched
// the category; otherwise true exactly when the current category is not the cloners' (string
// list 1004 item 3).
bool brush_choice_selects_brush_tool();
// The cloner tool's marks: it is changing the category now, and it switched the category.
extern uint8_t cloner_changing_category;
extern uint8_t cloner_switched_category;
// The toolbox's choice of a tool (1 to 34): it becomes the current tool.
void select_tool(int16_t id);
// The brush tool's straight-line stroke mode.
bool get_straight_line_strokes();
extern uint8_t straight_line_strokes;
