#include "effects/underpainting_commands.h"

#include "app/dialogs/feature_availability.h"
#include "commands/menu_state.h"

UnderpaintingCommandsState& underpainting_commands_state() {
  static UnderpaintingCommandsState state;
  return state;
}

void set_smart_blur(int32_t value) { underpainting_commands_state().smart_blur = value; }

void set_edge_amount(int32_t value) { underpainting_commands_state().edge_amount = value; }

void set_edge_effect_type(int16_t value) { underpainting_commands_state().edge_effect_type = value; }

void set_underpainting_hue(int32_t value) { underpainting_commands_state().underpainting_hue = value; }

void set_underpainting_saturation(int32_t value) { underpainting_commands_state().underpainting_saturation = value; }

void set_underpainting_value(int32_t value) { underpainting_commands_state().underpainting_value = value; }

void set_underpainting_contrast(int32_t value) { underpainting_commands_state().underpainting_contrast = value; }

void set_underpainting_brightness(int32_t value) { underpainting_commands_state().underpainting_brightness = value; }

void set_underpainting_color_scheme(int16_t value) { underpainting_commands_state().underpainting_color_scheme = value; }

void select_underpainting_style(int16_t index, const unsigned char*, bool) { underpainting_commands_state().underpainting_style = index; }

void underpainting_add_preset() {
  report_feature_unavailable("Add Underpainting Preset");
}

void underpainting_delete_preset() {
  report_feature_unavailable("Delete Underpainting Preset");
}

void reset_underpainting_command(CommandInvocation*) {
  report_feature_unavailable("Reset Underpainting");
}

void apply_underpainting_command(CommandInvocation*) {
  report_feature_unavailable("Apply Underpainting");
}

void rebuild_photo_panel_document_menu() {}

void refresh_photo_panel_buttons() {
  auto& s = underpainting_commands_state();
  if (s.panel_busy) return;
  s.enabled_buttons = main_menus_disabled() ? 0 : 1;
}
