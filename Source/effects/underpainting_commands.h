// Underpainting and the photo-adjustment panel: the underpainting settings and presets, quick
// cloning and applying them, the smart blur and edge effect, and the panel's document menu and
// buttons.
#pragma once

#include <cstdint>
#include <string>

struct CommandInvocation;
struct LegacyPopup;

struct UnderpaintingCommandsState {
  int16_t underpainting_style = 0;  // the preset pop-up's choice, 0 for none
  uint8_t panel_busy = 0;
  int16_t enabled_buttons = 0;
};
UnderpaintingCommandsState& underpainting_commands_state();

// The sliders (16.16 values): a change that moves a setting by a hundredth or more shows no
// preset as chosen and runs the underpainting again.
void up_set_smart_blur(int32_t value);
void up_set_hue(int32_t value);
void up_set_saturation(int32_t value);
void up_set_value(int32_t value);
void up_set_contrast(int32_t value);
void up_set_brightness(int32_t value);
// The edge amount runs the cycle only while an edge type is chosen.
void up_set_edge_amount(int32_t value);
// The pop-ups' 0-based choices; choosing the same item again does nothing.
void up_set_edge_type(int16_t choice);
void up_set_color_scheme(int16_t choice);
// The actions of the underpainting buttons.
void reset_underpainting_command(CommandInvocation* invocation);
void apply_underpainting_command(CommandInvocation* invocation);
// The panel keeps its own document menu; it has no window in this build.
void rebuild_photo_panel_document_menu();
// The panel's command buttons follow the main menus: off while they are disabled.
void refresh_photo_panel_buttons();
// The panel's pop-ups as the palette makes them; the colour-scheme one gets menu 208 (loaded on
// first use and kept for the run).
void register_edge_type_popup(LegacyPopup* popup);
void register_color_scheme_popup(LegacyPopup* popup);
// The colour-scheme menu lists its own eight items and then, while a document window is open, a
// line and the open documents by their window titles.
void build_color_scheme_menu();
// The sliders' value and refresh procedures and the pop-ups' set-up, registered at start-up.
void register_underpainting_controls();
// Menu 208 is freed with the palettes' other pop-up menus at quit.
void forget_color_scheme_menu();
