// The colour wheel palette's states and its three menu items.
#pragma once

#include <cstdint>
#include <string>

struct CommandInvocation;
struct MenuItemUpdateRecord;

struct ColorWheelPaletteState {
  int16_t state = 1;  // 1 wheel and info, 7 info hidden, 8 wheel hidden
  uint8_t tooltip_shown = 1;
};
ColorWheelPaletteState& color_wheel_palette_state();

void toggle_color_wheel_wheel_command(CommandInvocation* invocation);
void toggle_color_wheel_info_command(CommandInvocation* invocation);
void toggle_color_wheel_tooltip_command(CommandInvocation* invocation);
void update_colors_show_hide_color_info_item(const MenuItemUpdateRecord* record);
void update_show_hide_color_wheel_item(const MenuItemUpdateRecord* record);
void update_show_hide_color_t_tip_item(const MenuItemUpdateRecord* record);
