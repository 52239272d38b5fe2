// The colour wheel palette's states and its three menu items.
#pragma once

#include <cstdint>
#include <string>

struct CommandInvocation;
struct MenuItemUpdateRecord;

// One value stands for both sections together: 7 and 8 are separate states, not flags to combine,
// and none means both hidden.
constexpr int16_t kBothSectionsShown = 1;
constexpr int16_t kInfoHidden = 7;
constexpr int16_t kWheelHidden = 8;

struct ColorWheelPaletteState {
  int16_t state = kBothSectionsShown;
  // Used as yes or no: the toggle turns a nonzero value to 0, and 0 to 1.
  uint8_t tooltip_shown = 1;
};
ColorWheelPaletteState& color_wheel_palette_state();

void toggle_color_wheel_wheel_command(CommandInvocation* invocation);
void toggle_color_wheel_info_command(CommandInvocation* invocation);
void toggle_color_wheel_tooltip_command(CommandInvocation* invocation);
void update_colors_show_hide_color_info_item(const MenuItemUpdateRecord* record);
void update_show_hide_color_wheel_item(const MenuItemUpdateRecord* record);
void update_show_hide_color_t_tip_item(const MenuItemUpdateRecord* record);
