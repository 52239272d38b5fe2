/*
 * Keeps the effect's shared state in function-local statics, handed out by reference for callers
 * to change.
 */
#include "effects/custom_tile/custom_tile_settings.h"

CustomTileSettings& custom_tile_settings() {
  static CustomTileSettings settings;
  return settings;
}

int32_t& tile_threshold_level() {
  static int32_t level = 128;
  return level;
}

ChannelEntry*& tile_channel_entry() {
  static ChannelEntry* entry = nullptr;
  return entry;
}
