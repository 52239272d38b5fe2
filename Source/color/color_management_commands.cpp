#include "color/color_management_commands.h"

#include "app/dialogs/feature_availability.h"
#include "color/cm_dialogs.h"

ColorManagementCommandsState& color_management_commands_state() {
  static ColorManagementCommandsState state;
  return state;
}

void run_assign_profile_dialog() {
  report_feature_unavailable("Assign Profile");
}

void run_convert_profile_dialog() {
  report_feature_unavailable("Convert to Profile");
}

void run_color_proofing_settings() {
  report_feature_unavailable("Color Proofing Settings");
}

void run_color_management_settings() { show_cm_settings_dialog(); }

void toggle_color_proofing(canvas* document) {
  auto& s = color_management_commands_state();
  s.proofed = s.proofed == document ? nullptr : document;
}

bool color_proofing_on(canvas* document) { return document && color_management_commands_state().proofed == document; }
