#include "plugins/plugin_selectors.h"

#include <cstring>

#include "app/dialogs/alerts.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_controls.h"
#include "document/layers/new_shapes.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "plugins/PluginRecord.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/user_suites.h"
#include "selection/channel_list.h"
#include "tbx_resource.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"

PluginEntry* current_plugin_target = nullptr;

namespace {

constexpr int16_t kFileFormatReportMessage = 8;
constexpr int16_t kAfterAcquireTool = Vantyr::Brisal::Tools::kLayerAdjusterTool;

bool is_file_format_item(const PluginEntry* target) {
  return target->kind == kPluginItemAcquire || target->kind == kPluginItemExport ||
         target->kind == kPluginItemAcquireHidden;
}

// After a file-format call the document shows what the plug-in built through the art suites
// (its shapes are up to date by then), and a progress the plug-in left open goes.
void finish_file_format_call(const PluginEntry* target, int32_t result) {
  kmwCloseProgress();
  if (result != 0 && result != kPluginStopped) {
    report_plugin_error(kFileFormatReportMessage, result, "");
  } else if (canvas* c = current_canvas) {
    recompute_group_bounds(c);
    update_canvas_rect(c, nullptr, nullptr, true, true);
    c->invalidate_window();
  }
  rebuild_channels_list();
  refresh_layer_controls(true);
  if (target->kind == kPluginItemAcquire) select_tool(kAfterAcquireTool);
}

// The call itself: the message head filled, the globals the plug-in hands back kept.
int32_t call_entry(PluginEntry* target, const char* selector, void* message) {
  PluginRecord* record = target->owner;
  if (std::strcmp(selector, kLockSelector) == 0) ++record->lock_count;
  PluginMessage own_block[2];  // the host's own block: the head and a zero word after it
  auto* head = static_cast<PluginMessage*>(message ? message : own_block);
  head->plugin_value = target->plugin_value;
  head->globals = record->globals;
  head->basic_suite = &integrated_basic_suite();
  const bool file_format = is_file_format_item(target);
  if (file_format) {
    art_placement_cache().hits = 0;
    art_placement_cache().walks = 0;
    plugin_progress_state() = PluginProgressState{};
  }
  const int32_t result = record->entry(selector, head);
  record->globals = head->globals;
  // Every kind of plug-in reaches the path suites, and the queue holds bare shapes: they are
  // brought up to date now, while the document that holds them is sure to live.
  queue_shape_update(nullptr, 0, 0, 1, 1);
  if (file_format) finish_file_format_call(target, result);
  return result;
}

}  // namespace

int32_t lock_plugin(PluginEntry* target, bool reload) {
  if (!target || !target->owner) return kPluginErrorParameter;
  PluginRecord* record = target->owner;
  if (record->lock_count > 0) {
    ++record->lock_count;
    return 0;
  }
  // Plug-in files are not looked for yet, so every record is an integrated plug-in's.
  if (record->origin != kPluginIntegrated) return kPluginErrorNotLoaded;
  int32_t result = 0;
  if (reload) result = record->entry ? call_entry(target, kReloadSelector, nullptr) : kPluginErrorNotLoaded;
  record->lock_count = 1;
  return result;
}

int32_t unlock_plugin(PluginEntry* target) {
  if (!target || !target->owner) return 0;
  PluginRecord* record = target->owner;
  if (record->lock_count <= 0) return 0;
  if (--record->lock_count > 0) return 0;
  return record->entry ? call_entry(target, kUnloadSelector, nullptr) : kPluginErrorNotLoaded;
}

int32_t send_plugin_selector(PluginEntry* target, const char* selector, void* message) {
  if (!target || !target->owner || !selector) return kPluginErrorParameter;
  const int16_t saved_file = tbx_selected_resource_file();
  current_plugin_target = target;
  PluginRecord* record = target->owner;
  // The first send of a plug-in's life starts it: there is nothing to reload yet.
  const bool startup = std::strcmp(selector, kStartupSelector) == 0;
  if (lock_plugin(target, !startup) != 0) return kPluginErrorNotLoaded;
  if (record->resource_file > 0) tbx_select_resource_file(record->resource_file);
  int32_t result = kPluginErrorNotLoaded;
  if (record->entry) {
    result = call_entry(target, selector, message);
    if (std::strcmp(selector, kUnlockSelector) == 0) --record->lock_count;
  }
  unlock_plugin(target);
  tbx_select_resource_file(saved_file);
  return result;
}
