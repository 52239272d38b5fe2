/*
 * Counts the dynamic layers that render live and, as one is destroyed, takes it out of the count,
 * gives back its plug-in use and frees what it owned.
 */
#include "document/tree/cruiser_plugin.h"

#include "plugins/plugin_host.h"
#include "tbx_memory.h"

namespace {
int32_t live_dynamic_layers = 0;
}

int32_t live_dynamic_layer_count() { return live_dynamic_layers; }
void count_live_dynamic_layer(int32_t change) { live_dynamic_layers += change; }

cruiser_plugin::~cruiser_plugin() {
  if (plugin) {
    if (plugin_flags & kPluginLayerLive) --live_dynamic_layers;
    // One use goes back even when both flags are set.
    if (plugin_flags & (kPluginLayerHoldsUse | kPluginLayerLive)) release_plugin_use(plugin);
  }
  release_cruiser(source_layer);
  source_layer = nullptr;
  if (plugin_data) tbx_free_handle(plugin_data);
  if (plugin_data2) tbx_free_handle(plugin_data2);
  plugin_data = plugin_data2 = nullptr;
  kind = kind_image_layer;
}
