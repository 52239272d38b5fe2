// Stroke recording, stroke playback and auto playback as session commands, and the auto playback
// routine that paints the stored stroke (or, during an auto-painting run, generated strokes) many
// times at random places of the current document.
//
//   stroke_record
//   stroke_playback
//   stroke_stop_playback
//   auto_playback 250
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kStrokeRecordOpcode = 68;
constexpr int16_t kStrokePlaybackOnOpcode = 69;
constexpr int16_t kStrokeStopPlaybackOpcode = 70;
constexpr int16_t kAutoPlaybackOpcode = 72;
constexpr int16_t kAutoPlaybackRecordLength = 12;
constexpr uint16_t kAutoPlaybackOpcodeFlags = 0x2;  // needs an open document
constexpr int16_t kAutoPlaybackParamLabel = 97;     // item of string list 24
constexpr int32_t kAutoPlaybackMostStrokes = 1000000000;
constexpr int16_t kAlertWatercolourNoTarget = 218;
constexpr int16_t kErrorLiquidInkNoTarget = 625;
constexpr int16_t kAlertImageHoseNoNozzle = 136;
constexpr int16_t kStrokePlaybackCondition = 85;

bool stroke_record_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool stroke_playback_on_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool stroke_stop_playback_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool auto_playback_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Scripted: paints exactly `count` copies of the stored stroke. Interactive: paints until the
// stroke limit or the artist's stop keys, smart strokes or generated strokes during a run.
// Records "auto_playback" with the number painted.
void run_auto_playback(bool scripted, int32_t count);
// Paints into the paint target over the area (canvas coordinates); `changed` gets the rectangle
// the strokes may have touched. Returns the number of strokes painted, or -1 when a smart-stroke
// run whose rows the tile engine could not serve was taken back (the memory message shown).
int32_t paint_auto_playback_strokes(canvas* c, const ShortRect& area, ShortRect* changed, bool scripted,
                                    int32_t count);

// The brush palette's commands.
void record_stroke_command();
void toggle_stroke_playback_command();
