/*
 * Connects the liquid metal layer to its host: one entry point compares the selector string and
 * passes the message to the matching handler. Start-up acquires the suites, saves their pointers
 * in a block and registers the layer kind; unload and reload carry that block across through the
 * message. Creating or reopening a layer runs the editor, with an undo mark to return to on
 * cancel. A render rebuilds the drops from the layer's stored data in the same shared state the
 * editor works on, so a busy flag keeps the two apart.
 */
#include "plugins/integrated/liquid_metal_layer.h"

#include <cstring>
#include <string>

#include "app/text/string_lists.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "plugins/integrated/floater_host_calls.h"
#include "QZStringUTF8.h"

namespace LiquidMetal {

namespace {

// The frame holds the suites the rest of the plug-in calls through; the entry below is the
// plug-in's own, with its six suites from start-up to shut-down.
const FloaterPluginTraits kTraits{kIdentifier,         -1, kUiKey, kResourceId, false, false, true, true,
                              liquid_metal_menu_hit, liquid_metal_options, liquid_metal_render,
                              liquid_metal_update_rect};

// Allocated through the block suite at start-up; the host holds its address as a number between
// unload and reload.
LiquidMetalGlobals* metal_globals_block = nullptr;

// The cast relies on the message's common head standing first in FloaterSelectorMessage.
FloaterSelectorMessage* selector_message(PluginMessage* message) {
  return reinterpret_cast<FloaterSelectorMessage*>(message);
}

// The editor around a busy flag, so that the host's renders leave the state it works on alone;
// a cancelled editor takes back what it did, and the new layer with it.
int32_t edit_with_rollback(cruiser_plugin* layer, bool new_layer, uint32_t kind, void* mark) {
  LiquidMetalState& s = metal_state();
  s.busy = true;
  const int32_t result = run_metal_editor(layer, new_layer, kind);
  // Cleared before the undo, so that a render the undo sets off isn't turned away.
  s.busy = false;
  if (result == kPluginStopped) undo_to_record(mark);
  return result;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(liquid_metal_plugin_entry) {}
Plugin::~Plugin() = default;

FloaterPluginFrame& frame() {
  // Built on the first call, so the suite table below can take addresses inside it during static
  // initialisation.
  static FloaterPluginFrame f(kTraits);
  return f;
}

const AIBrushSuite* brush_suite = nullptr;

// Acquiring and releasing share this table. Each entry names the global that receives the suite's
// pointer, so the pointer type there must fit the named suite and version.
const PluginSuiteEntry liquid_metal_suite_table[kLiquidMetalSuiteCount] = {
    {"AI Block Suite", 2, reinterpret_cast<const void**>(&frame().suites.block)},
    {"KMW Plugin Floater Suite", 1, reinterpret_cast<const void**>(&frame().suites.floater)},
    {"KMW Art Material Suite", 1, reinterpret_cast<const void**>(&frame().suites.art_material)},
    {"KMW Picture Suite", 2, reinterpret_cast<const void**>(&frame().suites.picture)},
    {"KMW Go Plugin Brush", 2, reinterpret_cast<const void**>(&brush_suite)},
    {"AI KMW User Suite", 1, reinterpret_cast<const void**>(&frame().suites.user)},
};

void release_liquid_metal_suites(const BasicSuite* basic_suite) {
  (void)release_plugin_suites(basic_suite, liquid_metal_suite_table, kLiquidMetalSuiteCount, true);
}

int32_t liquid_metal_startup(PluginMessage* message) {
  return register_floater_kind(frame().suites.floater, message->plugin_value, kUiKey, kIdentifier, kResourceId, 0);
}

int32_t liquid_metal_shutdown(PluginMessage* message) {
  release_liquid_metal_suites(message->basic_suite);
  return 0;
}

// Answers 0 to a selector it doesn't know; only a missing selector or message is a parameter error
// here.
int32_t liquid_metal_plugin_entry(const char* selector, void* message) {
  auto* m = static_cast<PluginMessage*>(message);
  if (!selector || !m) return kPluginErrorParameter;
  FloaterPluginGlobals& g = frame().suites;
  if (std::strcmp(selector, kUnloadSelector) == 0) {
    m->globals = reinterpret_cast<uintptr_t>(metal_globals_block);
    return 0;
  }
  if (std::strcmp(selector, kReloadSelector) == 0) {
    auto* block = reinterpret_cast<LiquidMetalGlobals*>(m->globals);
    // With no saved block there is nothing to restore, and the suite pointers stay as they are.
    if (!block) return 0;
    metal_globals_block = block;
    // The saved pointers are put back as they were; the suites aren't acquired a second time.
    g.block = block->block_suite;
    g.floater = block->floater_suite;
    g.art_material = block->art_material_suite;
    g.picture = block->picture_suite;
    brush_suite = block->brush_suite;
    g.user = block->user_suite;
    return 0;
  }
  if (std::strcmp(selector, kStartupSelector) == 0) {
    // Must come first: the block below is allocated through one of these suites, and the layer
    // kind is registered through another.
    if (const int32_t result = acquire_plugin_suites(m->basic_suite, liquid_metal_suite_table, kLiquidMetalSuiteCount))
      return result;
    void* block = nullptr;
    if (const int32_t result = block_suite_allocate(g.block, static_cast<int32_t>(sizeof(LiquidMetalGlobals)), &block))
      return result;
    // A plug-in started again (the host emptied and refilled) gives up its earlier block.
    if (metal_globals_block) g.block->kmwDisposeBlock(metal_globals_block);
    // The initialiser below is positional, so it has to follow the member order of
    // LiquidMetalGlobals.
    metal_globals_block = static_cast<LiquidMetalGlobals*>(block);
    *metal_globals_block = LiquidMetalGlobals{g.block, g.floater, g.art_material, g.picture, brush_suite, g.user};
    return liquid_metal_startup(m);
  }
  if (std::strcmp(selector, kShutdownSelector) == 0) return liquid_metal_shutdown(m);
  if (std::strcmp(selector, kAboutSelector) == 0) return 0;
  if (std::strcmp(selector, kFloaterMenuHitSelector) == 0) return liquid_metal_menu_hit(m);
  if (std::strcmp(selector, kFloaterOptionsSelector) == 0) return liquid_metal_options(m);
  if (std::strcmp(selector, kFloaterRenderSelector) == 0) return liquid_metal_render(m);
  if (std::strcmp(selector, kFloaterUpdateRectSelector) == 0) return liquid_metal_update_rect(m);
  return 0;
}

// Reports the layer's full size as the area to update, whatever part has changed.
int32_t liquid_metal_update_rect(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  ShortRect whole{};
  frame().suites.floater->kmwGetFloaterSize(m->layer, &whole);
  if (m->answer) *m->answer = whole;
  return 0;
}

// Draws from scratch each time: map, list and pool are set up, the drops read, the area rendered,
// and everything given up again.
int32_t liquid_metal_render(PluginMessage* message) {
  LiquidMetalState& s = metal_state();
  // The editor's drops and pool live in the same state and would be replaced here, so a render
  // during editing does nothing and reports success.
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
  // The pool has to exist before the parameters are read, as the drops need cells to live in.
  s.node_pool = drop_pool_create(kDropCellBytes, kRenderPoolCells);
  if (!s.node_pool) {
    release_environment_map();
    return kPluginErrorMemory;
  }
  g.floater->kmwGetFloaterData(m->layer, &data);
  const int32_t read = read_liquid_metal_params(data);
  // Size only, with its origin at zero: bounds of top 20, left 30, bottom 120, right 230 give 0,
  // 0, 100, 200.
  const ShortRect whole{0, 0, static_cast<int16_t>(s.bounds.bottom - s.bounds.top),
                        static_cast<int16_t>(s.bounds.right - s.bounds.left)};
  const ShortRect area = m->rect ? *m->rect : whole;
  s.busy = true;
  // A failed read skips the drawing alone; the clean-up below runs either way.
  if (read == 0) render_layer_rect(area);
  s.busy = false;
  // The drops are cells of the pool, so they go before it does.
  free_all_balls();
  drop_pool_dispose(s.node_pool);
  s.node_pool = nullptr;
  release_environment_map();
  return kmwSetFloaterUpdateRect(g.floater, m->layer, &s.update_rect);
}

int32_t liquid_metal_menu_hit(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  // Taken before the layer is made, so that going back to it removes the layer as well as the
  // edits.
  void* mark = newest_undo_record_or_canvas();
  const TQZStringUTF8 name(indexed_string(kResourceId, kLayerNameItem));
  const int32_t made =
      kmwCreatePluginFloater(frame().suites.floater, m->head.plugin_value, &m->layer, &name, kNewLayerFlags, 0, 0, nullptr);
  // A call that reports success but yields no layer counts as a failure too, and gets its own
  // error code.
  if (made != 0 || !m->layer) {
    undo_to_record(mark);
    return made != 0 ? made : kPluginErrorCannot;
  }
  return edit_with_rollback(m->layer, true, m->head.plugin_value, mark);
}

int32_t liquid_metal_options(PluginMessage* message) {
  FloaterSelectorMessage* m = selector_message(message);
  if (!m->layer) return kPluginErrorParameter;
  // The layer already exists, so the mark is taken as the editor opens and a cancel undoes only
  // this session's edits.
  return edit_with_rollback(m->layer, false, m->head.plugin_value, newest_undo_record_or_canvas());
}

}  // namespace LiquidMetal

namespace {
// Constructed during static initialisation, which hands liquid_metal_plugin_entry to the
// AI_Integrated_Plugin base.
LiquidMetal::Plugin liquid_metal_plugin;
}
