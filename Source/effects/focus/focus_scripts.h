// The older focus lines of session scripts, "sharpen", "soften" and "highpass": they have no
// menu command (the image processor records its own lines) and play back on the current layer
// or the canvas, each under one undo step, and are recorded again while a session records.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kSharpenOpcode = 20;
constexpr int16_t kSoftenOpcode = 21;
constexpr int16_t kHighPassOpcode = 22;

// The values of the line being played, overwritten by every playback.
struct SharpenSettings {
  float sharpen_radius = 3.0f, highlight = 1.0f, shadow = 1.0f;
  float highpass_radius = 3.0f;
  float soften_radius = 3.0f;
};
SharpenSettings& sharpen_settings();

void apply_soften(uint8_t from_script);
bool sharpen_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool soften_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool highpass_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
