// Playing a session back, printing it as text and compiling text into a session: each walks the
// records (or lines) and hands each to the handler that its opcode (or first word) names.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"

// What a playback keeps between records.
struct PlaybackState {
  int16_t kind = 0;  // 3: played over the frames of a movie
  int16_t version = 0;
  // Recorded points map to the document as (p - origin) * scale + offset, per axis (16.16).
  uint8_t map_coordinates = 0;
  int32_t origin_h = 0, origin_v = 0;
  int32_t scale_h = 0x10000, scale_v = 0x10000;
  int32_t offset_h = 0, offset_v = 0;
  uint8_t first_point_pending = 0;
  uint8_t skip_painting = 0;
  uint8_t stroke_open = 0;
  uint32_t last_frame_ticks = 0;
};

constexpr int16_t kPlaybackOverMovie = 3;

// Set while a script plays back.
extern uint8_t script_playback_flag;
// Set by a handler to ask the player to stop every playback.
extern uint8_t stop_all_playback;
// The player's option of advancing a movie frame while strokes play, and its interval in ticks.
extern uint8_t frames_during_playback;
extern int32_t frames_during_playback_interval;

// (p - origin) * scale + offset per axis, with 16.16 multiplication.
void map_recorded_fixed_point(const PlaybackState* state, const int32_t in[2], int32_t out[2]);

// Errors of the walks.
constexpr int16_t kScriptErrorUnknownOpcode = 459;
constexpr int16_t kScriptErrorUnknownCommand = 16;
constexpr int16_t kScriptErrorBadRecord = 457;

// Plays the session from its read position to the end; false when a handler stopped it or a
// record could not be read. A handler that reads less than its record is moved past it.
bool play_session(ScriptSession* session, PlaybackState* state);
// Prints every record of the session as text lines.
bool print_session(ScriptSession* session, std::string* text);
// Compiles text, one command a line, into records appended to the session.
bool compile_script_text(const std::string& text, ScriptSession* session);
// Called when a playback or recording ends, for handlers that keep something open.
using FinishPlaybackHook = void (*)(PlaybackState* state);
extern FinishPlaybackHook finish_open_stroke_hook;
