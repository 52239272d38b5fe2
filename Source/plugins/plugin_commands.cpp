#include "plugins/plugin_commands.h"

#include "app/dialogs/feature_availability.h"

PluginCommandsState& plugin_commands_state() {
  static PluginCommandsState state;
  return state;
}

void invoke_plugin_menu_item(int16_t) {
  report_feature_unavailable("Plug-in Layer");
}

void invoke_filter_module_item(int16_t, int16_t, int16_t, int16_t) {
  report_feature_unavailable("Plug-in Filter");
}

void invoke_integrated_filter_item(int16_t, int16_t) {
  report_feature_unavailable("Plug-in Filter");
}

int16_t current_plugin_menu_index() { return -1; }

bool current_plugin_uses_layer() { return false; }

int16_t plugin_count() { return 0; }

uint32_t plugin_entry_flags(int16_t) { return 0; }

