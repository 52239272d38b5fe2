// Underpainting and the photo-adjustment panel: the underpainting settings and presets, quick
// cloning and applying them, the smart blur and edge effect, and the panel's document menu and
// buttons.
#pragma once

#include <cstdint>
#include <string>

struct CommandInvocation;

struct UnderpaintingCommandsState {
  int32_t smart_blur = 0;
  int32_t edge_amount = 0;
  int16_t edge_effect_type = 0;
  int32_t underpainting_hue = 0;
  int32_t underpainting_saturation = 0;
  int32_t underpainting_value = 0;
  int32_t underpainting_contrast = 0;
  int32_t underpainting_brightness = 0;
  int16_t underpainting_color_scheme = 0;
  int16_t underpainting_style = 0;
  uint8_t panel_busy = 0;
  int16_t enabled_buttons = 0;
};
UnderpaintingCommandsState& underpainting_commands_state();

void set_smart_blur(int32_t value);
void set_edge_amount(int32_t value);
void set_edge_effect_type(int16_t value);
void set_underpainting_hue(int32_t value);
void set_underpainting_saturation(int32_t value);
void set_underpainting_value(int32_t value);
void set_underpainting_contrast(int32_t value);
void set_underpainting_brightness(int32_t value);
void set_underpainting_color_scheme(int16_t value);
void select_underpainting_style(int16_t index, const unsigned char* name, bool apply);
void underpainting_add_preset();
void underpainting_delete_preset();
// The actions of the underpainting buttons.
void reset_underpainting_command(CommandInvocation* invocation);
void apply_underpainting_command(CommandInvocation* invocation);
// The panel keeps its own document menu; it has no window in this build.
void rebuild_photo_panel_document_menu();
// The panel's command buttons follow the main menus: off while they are disabled.
void refresh_photo_panel_buttons();
