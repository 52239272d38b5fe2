#include "plugins/plugin_commands.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/feature_availability.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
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

// A plug-in layer that is current makes its own plug-in the current one: the commands that act
// on "the current plug-in" (its options, invoking it again) then reach the plug-in the person is
// working with. Without one the program-wide name decides.
std::wstring current_plugin_name() {
  if (canvas* c = current_canvas)
    if (cruiser* item = c->current_layer; item && item->kind == kind_dynamic_layer)
      if (auto* layer = dynamic_cast<cruiser_plugin*>(item); layer && layer->plugin) return layer->plugin->title;
  return plugin_commands_state().current_plugin_name;
}

namespace {

// The first plug-in of the list whose display name is the current plug-in's, with its index.
PluginEntry* find_current_plugin(int16_t* index) {
  const std::wstring name = current_plugin_name();
  int16_t position = 0;
  for (PluginEntry* entry = plugin_list().first; entry; entry = entry->next, ++position) {
    if (entry->title != name) continue;
    if (index) *index = position;
    return entry;
  }
  return nullptr;
}

}  // namespace

int16_t current_plugin_menu_index() {
  int16_t index = -1;
  return find_current_plugin(&index) ? index : -1;
}

bool current_plugin_uses_layer() {
  const PluginEntry* entry = find_current_plugin(nullptr);
  return entry && entry->menu_flag && (entry->flags & kPluginNeedsLayer) != 0;
}

int16_t plugin_count() {
  int16_t count = 0;
  for (const PluginEntry* entry = plugin_list().first; entry; entry = entry->next) ++count;
  return count;
}

uint32_t plugin_entry_flags(int16_t index) {
  if (index < 0) return 0;
  const PluginEntry* entry = plugin_list().first;
  for (int16_t position = 0; entry && position < index; ++position) entry = entry->next;
  return entry ? entry->flags : 0;
}

