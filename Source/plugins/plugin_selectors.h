// Every call from the host into a plug-in: the selector protocol around the plug-in's entry, and
// the locks that keep a plug-in loaded between calls.
#pragma once

#include <cstdint>

#include "plugins/PluginEntry.h"

struct BasicSuite;

// The item the last send went to; every send sets it and none restores it.
extern PluginEntry* current_plugin_target;

// The block every selector is sent with: three host words, then the selector's data. The
// globals and the basic suite are addresses, so they take a pointer's width.
struct PluginMessage {
  uint32_t plugin_value = 0;
  uintptr_t globals = 0;
  const BasicSuite* basic_suite = nullptr;
};

constexpr int32_t kPluginErrorParameter = static_cast<int32_t>(0x5041524D);  // 'PARM'
constexpr int32_t kPluginErrorNotLoaded = static_cast<int32_t>(0x4E414D3F);  // 'NAM?'
constexpr int32_t kPluginStopped = static_cast<int32_t>(0x53544F50);         // 'STOP'
constexpr int32_t kPluginErrorMemory = static_cast<int32_t>(0x214D454D);     // '!MEM'
constexpr int32_t kPluginErrorSuite = static_cast<int32_t>(0x5354453F);      // 'STE?'
constexpr int32_t kPluginErrorNoDocument = static_cast<int32_t>(0x444F433F);  // 'DOC?'
constexpr int32_t kPluginErrorCannot = static_cast<int32_t>(0x43414E54);     // 'CANT'
constexpr int32_t kPluginErrorNotImplemented = static_cast<int32_t>(0x21494D50);  // '!IMP'

constexpr char kStartupSelector[] = "AI Startup Plug-in";
constexpr char kReloadSelector[] = "AI Reload Plug-in";
constexpr char kUnloadSelector[] = "AI Unload Plug-in";
constexpr char kLockSelector[] = "AI Lock Plug-in";
constexpr char kUnlockSelector[] = "AI Unlock Plug-in";
constexpr char kShutdownSelector[] = "AI Shutdown Plug-in";
constexpr char kAboutSelector[] = "AI About Plug-in";
constexpr char kFloaterMenuHitSelector[] = "Plugin Floater Menu Hit";
constexpr char kFloaterOptionsSelector[] = "Plugin Floater Options";
constexpr char kFloaterRenderSelector[] = "Plugin Floater Render";
constexpr char kFloaterUpdateRectSelector[] = "Plugin Floater Update Rect";
constexpr char kFloaterUndoSelector[] = "Plugin Floater Undo";
constexpr char kFloaterRedoSelector[] = "Plugin Floater Redo";
constexpr char kFloaterResizeSelector[] = "Plugin Floater Resize";

// Sends a selector to the item's plug-in with the block (null: a block of the host's own),
// loading the plug-in for the call. 'NAM?' when it cannot be loaded or has no entry.
int32_t send_plugin_selector(PluginEntry* target, const char* selector, void* message);
// One more lock; the first loads the plug-in (and with reload sends "AI Reload Plug-in").
int32_t lock_plugin(PluginEntry* target, bool reload);
// One lock less; the last sends "AI Unload Plug-in" and unloads the plug-in.
int32_t unlock_plugin(PluginEntry* target);
