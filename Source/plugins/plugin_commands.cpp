#include "plugins/plugin_commands.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/feature_availability.h"
#include "document/layers/dynamic_layers.h"
#include "plugins/modules/module_menus.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"

namespace {
constexpr int16_t kPluginReportMessage = 8;
}

PluginCommandsState& plugin_commands_state() {
  static PluginCommandsState state;
  return state;
}

void invoke_plugin_menu_item(int16_t item) {
  PluginEntry* entry = plugin_list().first;
  for (int16_t i = 1; entry && i < item; ++i) entry = entry->next;
  if (item < 1 || !entry) return;
  // One lock frames the whole use, so the plug-in is reloaded once for it.
  if (lock_plugin(entry, true) != 0) return;
  PluginFloaterLayerMessage message;
  const int32_t result = send_plugin_selector(entry, kFloaterMenuHitSelector, &message);
  unlock_plugin(entry);
  if (result != 0 && result != kPluginStopped) plugin_error_alert(kPluginReportMessage, result, "");
}

void invoke_filter_module_item(int16_t kind, int16_t item, int16_t menu_id, int16_t) {
  if (kind == 0 && item == 0) return;
  invoke_plugin_command(kind, item, menu_id);
}

void invoke_integrated_filter_item(int16_t, int16_t) {
  report_feature_unavailable("Plug-in Filter");
}

int16_t current_plugin_menu_index() { return -1; }

bool current_plugin_uses_layer() { return false; }

int16_t plugin_count() { return 0; }

uint32_t plugin_entry_flags(int16_t) { return 0; }

