#include "plugins/plugin_selectors.h"

#include <cstring>

#include "plugins/PluginRecord.h"
#include "plugins/suites/basic_suite.h"
#include "tbx_resource.h"

PluginEntry* current_plugin_target = nullptr;

namespace {

// The call itself: the message head filled, the globals the plug-in hands back kept.
int32_t call_entry(PluginEntry* target, const char* selector, void* message) {
  PluginRecord* record = target->owner;
  if (std::strcmp(selector, kLockSelector) == 0) ++record->lock_count;
  PluginMessage own_block[2];  // the host's own block: the head and a zero word after it
  auto* head = static_cast<PluginMessage*>(message ? message : own_block);
  head->plugin_value = target->plugin_value;
  head->globals = record->globals;
  head->basic_suite = &integrated_basic_suite();
  const int32_t result = record->entry(selector, head);
  record->globals = head->globals;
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
  // The first send of a plug-in's life starts it: there is nothing to reload yet.
  const bool startup = std::strcmp(selector, kStartupSelector) == 0;
  if (lock_plugin(target, !startup) != 0) return kPluginErrorNotLoaded;
  PluginRecord* record = target->owner;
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
