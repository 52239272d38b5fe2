#include "plugins/integrated/liquid_metal_layer.h"

#include <string>

#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "QZStringUTF8.h"

namespace LiquidMetal {

namespace {

// Suites from start-up to shut-down, put back on reload; no busy cursor check.
const FloaterPluginTraits kTraits{kIdentifier,         -1, kUiKey, kResourceId, false, false, true, true,
                              liquid_metal_menu_hit, liquid_metal_options, liquid_metal_render,
                              liquid_metal_update_rect};

FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

// The editor around a busy flag, so that the host's renders leave the state it works on alone;
// a cancelled editor takes back what it did, and the new layer with it.
int32_t edit_with_rollback(cruiser_plugin* layer, bool new_layer, uint32_t kind, void* mark) {
  LiquidMetalState& s = metal_state();
  s.busy = true;
  const int32_t result = run_metal_editor(layer, new_layer, kind);
  s.busy = false;
  if (result == kPluginStopped) undo_to_record(mark);
  return result;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(liquid_metal_plugin_entry) {}
Plugin::~Plugin() = default;

FloaterPluginFrame& frame() {
  static FloaterPluginFrame f(kTraits);
  return f;
}

int32_t liquid_metal_plugin_entry(const char* selector, void* message) { return frame().entry(selector, message); }

int32_t liquid_metal_update_rect(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  ShortRect whole{};
  frame().suites.floater->kmwGetFloaterSize(m->layer, &whole);
  if (m->answer) *m->answer = whole;
  return 0;
}

int32_t liquid_metal_render(PluginMessage* message) {
  LiquidMetalState& s = metal_state();
  if (s.busy) return 0;
  FloaterSelectorMessage* m = selector_message(message);
  const FloaterPluginGlobals& g = frame().suites;
  TbxHandle data = nullptr;
  g.floater->kmwGetFloaterData(m->layer, &data);
  if (!data) return kPluginErrorParameter;
  if (!set_up_for_layer(m->layer)) return kPluginErrorParameter;
  release_environment_map();
  count_map_resources(false);
  (void)load_environment_map(s.options.env_index);
  init_ball_list();
  s.node_pool = drop_pool_create(kDropCellBytes, kRenderPoolCells);
  if (!s.node_pool) {
    release_environment_map();
    return kPluginErrorMemory;
  }
  g.floater->kmwGetFloaterData(m->layer, &data);
  const int32_t read = read_liquid_metal_params(data);
  const ShortRect whole{0, 0, static_cast<int16_t>(s.bounds.bottom - s.bounds.top),
                        static_cast<int16_t>(s.bounds.right - s.bounds.left)};
  const ShortRect area = m->rect ? *m->rect : whole;
  s.busy = true;
  if (read == 0) render_layer_rect(area);
  s.busy = false;
  free_all_balls();
  drop_pool_dispose(s.node_pool);
  s.node_pool = nullptr;
  release_environment_map();
  return g.floater->kmwSetFloaterRect(m->layer, &s.update_rect);
}

int32_t liquid_metal_menu_hit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  void* mark = newest_undo_record_or_canvas();
  const TQZStringUTF8 name(indexed_string(kResourceId, kLayerNameItem));
  const int32_t made =
      frame().suites.floater->kmwNewFloater(m->head.plugin_value, &m->layer, &name, kNewLayerFlags, 0, 0, nullptr);
  if (made != 0 || !m->layer) {
    undo_to_record(mark);
    return made != 0 ? made : kPluginErrorCannot;
  }
  return edit_with_rollback(m->layer, true, m->head.plugin_value, mark);
}

int32_t liquid_metal_options(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer) return kPluginErrorParameter;
  return edit_with_rollback(m->layer, false, m->head.plugin_value, newest_undo_record_or_canvas());
}

}  // namespace LiquidMetal

namespace {
LiquidMetal::Plugin liquid_metal_plugin;
}
