// The session-script command of a stroke playback click: the stored stroke painted again at a
// document point, its first point there or centred on it.
//
//   stroke_playback x   120.50000 y    80.00000 centered
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

constexpr int16_t kStrokePlaybackOpcode = 71;
constexpr int32_t kStrokePlaybackLength = 18;
// Labels of string list 24 that describe the parameters.
constexpr int16_t kStrokePlaybackXLabel = 188;
constexpr int16_t kStrokePlaybackYLabel = 189;
constexpr int16_t kStrokePlaybackCenteredLabel = 190;

// Appends the record (x and y 16.16 document coordinates) to every recording session.
void record_stroke_playback(int32_t x, int32_t y, bool centred);
bool stroke_playback_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
