// The session-script record of a filter module's run ("plugin_filter"): the filter's category and
// name, which find its menu item again, and its parameter block byte for byte.
#pragma once

#include <cstdint>

constexpr int16_t kPluginFilterOpcode = 77;

// Appends the record to every session being recorded; a null block counts as 0 bytes.
void append_plugin_filter_record(const unsigned char* category, const unsigned char* name, const void* parameters,
                                 int32_t count);
