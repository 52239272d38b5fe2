// Every call from the host into a plug-in: the selector protocol around the plug-in's entry, and
// the locks that keep a plug-in loaded between calls.
#pragma once

#include <cstdint>

#include "plugins/PluginEntry.h"

// The item the last send went to; every send sets it and none restores it.
extern PluginEntry* current_plugin_target;

// The block every selector is sent with: three host words, then the selector's data.
struct PluginMessage {
  uint32_t plugin_value = 0;
  uint32_t globals = 0;
  // The basic suite's word: the suites plug-ins acquire through it are not part of the host yet.
  uint32_t basic_suite = 0;
};
// The selectors' data starts 12 bytes into every block.
static_assert(sizeof(PluginMessage) == 12);

constexpr int32_t kPluginErrorParameter = static_cast<int32_t>(0x5041524D);  // 'PARM'
constexpr int32_t kPluginErrorNotLoaded = static_cast<int32_t>(0x4E414D3F);  // 'NAM?'
constexpr int32_t kPluginStopped = static_cast<int32_t>(0x53544F50);         // 'STOP'

constexpr char kStartupSelector[] = "AI Startup Plug-in";
constexpr char kReloadSelector[] = "AI Reload Plug-in";
constexpr char kUnloadSelector[] = "AI Unload Plug-in";
constexpr char kLockSelector[] = "AI Lock Plug-in";
constexpr char kUnlockSelector[] = "AI Unlock Plug-in";

// Sends a selector to the item's plug-in with the block (null: a block of the host's own),
// loading the plug-in for the call. 'NAM?' when it cannot be loaded or has no entry.
int32_t send_plugin_selector(PluginEntry* target, const char* selector, void* message);
// One more lock; the first loads the plug-in (and with reload sends "AI Reload Plug-in").
int32_t lock_plugin(PluginEntry* target, bool reload);
// One lock less; the last sends "AI Unload Plug-in" and unloads the plug-in.
int32_t unlock_plugin(PluginEntry* target);
