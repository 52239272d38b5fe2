#include "plugins/plugin_commands.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/feature_availability.h"
#include "document/layers/dynamic_layers.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_runs.h"
#include "plugins/plugin_selectors.h"

namespace {
constexpr int16_t kPluginReportMessage = 8;
}

PluginCommandsState& plugin_commands_state() {
  static PluginCommandsState state;
  return state;
}

void invoke_plugin_menu_item(int16_t item) {
  if (item < 1) return;
  const int32_t result = run_floater_menu_item(item);
  if (result != 0 && result != kPluginStopped && result != kPluginErrorParameter)
    report_plugin_error(kPluginReportMessage, result, "");
}

void invoke_filter_module_item(int16_t kind, int16_t item, int16_t menu_id, int16_t) {
  if (kind == 0 && item == 0) return;
  invoke_plugin_command(kind, item, menu_id, nullptr);
}

void invoke_integrated_filter_item(int16_t item, int16_t menu_id) { run_plugin_list_item(item, menu_id); }

int16_t current_plugin_menu_index() { return -1; }

bool current_plugin_uses_layer() { return false; }

int16_t plugin_count() { return 0; }

uint32_t plugin_entry_flags(int16_t) { return 0; }

