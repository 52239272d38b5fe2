// The gradient editor (Edit Gradient): the current gradient as up to 24 control points on a
// strip. Points are added by a click in the strip (with the option key in the active colour),
// dragged, moved by the arrow keys, deleted and recoloured through the active colour; each gets
// a slope, each segment a blend, and all segments can be made straight. Every change is stored
// into the current gradient and the ramp refilled; Cancel reads the gradient from its library
// again. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

constexpr int16_t kGradientEditorDialog = 32;
constexpr int16_t kGradientBlendMenu = 176;

void edit_gradient_command();
// The colour controls call it when the active colour changes: a selected point takes it.
void gradient_stop_color_changed();
void select_gradient_point(int16_t index);
void select_gradient_segment(int16_t index);
// A press in the strip item: a marker selects its point or segment, a press on the strip adds a
// point (then dragged while the button is held).
void gradient_strip_click(uint16_t modifiers, ShortPoint point);
void draw_gradient_editor_strip();
// The working copy from the current gradient (a two-point gradient or a colour table turned into
// points), the ramp built, nothing selected.
void begin_gradient_edit();
// The column of the strip a position (16.16) is drawn at, and the position a column stands for.
int16_t gradient_strip_column(int32_t position);
int32_t gradient_strip_position(int16_t column);
