// The "plugin_filter" session-script command: a run of a plug-in filter recorded with the
// filter's category and name, which find its menu item again, and its parameter block byte for
// byte, so that playing the script back runs the same filter with the same parameters and
// without its dialog.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kPluginFilterOpcode = 77;
constexpr int32_t kPluginFilterSizeLimit = 16000000;
// Shown with the name and the category when playback finds no such filter.
constexpr int16_t kPluginFilterMissingAlert = 132;

bool record_plugin_filter(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Into every recording session; a null block counts as empty.
void append_plugin_filter_record(const unsigned char* category, const unsigned char* name, const void* parameters,
                                 int32_t count);
