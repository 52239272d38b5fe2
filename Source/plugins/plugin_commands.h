// The plug-in menus as the commands reach them: the plug-in layers, the filter modules and the
// integrated filters, and the mark a plug-in's modal phase leaves on the undo lists.
#pragma once

#include <cstdint>
#include <string>

struct UndoRecord;

// The plug-in needs a layer of its own to work on.
constexpr uint32_t kPluginNeedsLayer = 0x1;

struct PluginCommandsState {
  std::wstring current_plugin_name;  // the plug-in counted as current; nothing names one yet
};
PluginCommandsState& plugin_commands_state();

// Item numbers count from 1.
void invoke_plugin_menu_item(int16_t item);
// Kind 0 acquire, 1 export, 2 filter.
void invoke_filter_module_item(int16_t kind, int16_t item, int16_t menu_id, int16_t flag);
void invoke_integrated_filter_item(int16_t item, int16_t menu_id);
// The display name of the current plug-in: the plug-in of the current document's current layer
// when that is a plug-in layer, else the program-wide name.
std::wstring current_plugin_name();
// The index of the current plug-in in the plug-in list; -1 while the list holds no plug-in of that name.
int16_t current_plugin_menu_index();
bool current_plugin_uses_layer();
// How many plug-ins the plug-in list holds (the dynamic-layer plug-ins, integrated ones included).
int16_t plugin_count();
// The flags of the list's plug-in at the index (from 0); 0 past the end of the list.
uint32_t plugin_entry_flags(int16_t index);
// The changes the plug-ins are told of at their next call (0x40: the clone source changed).
