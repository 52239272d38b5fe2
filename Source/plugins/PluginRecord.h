// One plug-in module the host knows: where it came from, its globals value kept across calls
// and unloads, how often it is locked (loaded) and how many dynamic layers hold it.
#pragma once

#include <cstdint>

// The plug-in's main entry: a selector and the message block; 0 for success.
using PluginEntryProc = int32_t (*)(const char* selector, void* message);

constexpr int16_t kPluginFromFile = 3;
constexpr int16_t kPluginIntegrated = 6;

struct PluginRecord {
  PluginRecord* next = nullptr;
  PluginRecord* prev = nullptr;
  int16_t origin = 0;
  // The plug-in's own resource file while loaded; -1 when it has none.
  int16_t resource_file = -1;
  uintptr_t globals = 0;
  int32_t lock_count = 0;
  // Dynamic layers that hold this plug-in; the last one going unlocks it.
  int32_t layer_use_count = 0;
  PluginEntryProc entry = nullptr;
  // Set when the plug-in answered its start-up with success and cleared once it is told to shut
  // down: a plug-in that never started, or whose start-up failed, holds nothing to give back.
  uint8_t started = 0;
  // What a plug-in file's property list says of it; none of it for an integrated plug-in.
  class TQZFile* file = nullptr;  // kept for the record's lifetime
  uint32_t kind = 0;
  unsigned char name[256] = {};      // length-prefixed
  unsigned char category[256] = {};  // length-prefixed
  int32_t version = 0;
  char entry_name[84] = {};  // the exported entry, at most 82 characters
};

constexpr int32_t kPluginEntryNameLimit = 82;
