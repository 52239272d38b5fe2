// Brush strokes in session scripts: a start record, the points packed in runs of up to twenty,
// and an end record; their text lines; and what each record does when a script plays.
#pragma once

#include <cstdint>
#include <vector>

#include "brush_save_pnt.h"
#include "paint/brush_host.h"
#include "scripts/script_player.h"

// Opcodes and their flags.
constexpr int16_t kOpStrokeStart = kStrokeStartOpcode;
constexpr int16_t kOpPnt = 2;
constexpr int16_t kOpStrokeEnd = 3;
constexpr int16_t kOpPntRun = 53;
constexpr int16_t kOpPnt6 = 295;
constexpr int16_t kOpPnt6Run = 296;
constexpr int16_t kOpPnt9 = 334;
constexpr int16_t kOpPnt9Run = 335;
constexpr uint16_t kStrokeRecordFlags = 0x102;
constexpr uint16_t kStrokeEndFlags = 0x2;

// Sub-code bits of a run: wide deltas and the optional fields present.
constexpr int16_t kRunWideH = 0x1;
constexpr int16_t kRunWideV = 0x2;
constexpr int16_t kRunTilt = 0x4;
constexpr int16_t kRunBearing = 0x8;
constexpr int16_t kRunWheel = 0x10;
constexpr int16_t kRunRotation = 0x20;
// Narrow deltas hold steps up to this size (16.16).
constexpr int32_t kNarrowDeltaLimit = 0x7FFFFE;
constexpr int16_t kRecordingBufferPoints = 20;

// Numbered alerts and errors of playback.
constexpr int16_t kAlertNeedsCloneSource = 110;
constexpr int16_t kAlertWatercolourOnChannel = 218;
constexpr int16_t kAlertNotWatercolourBrush = 130;
constexpr int16_t kErrorLiquidInkOnChannel = 625;
constexpr int16_t kErrorNotLiquidInkBrush = 627;
constexpr int16_t kErrorPenOnChannel = 643;
constexpr int16_t kErrorChannelNotPaintable = 301;
constexpr int16_t kAlertNoNozzle = 136;
constexpr int16_t kErrorGroupLayer = 219;
constexpr int16_t kErrorPluginBrushOnChannel = 588;
constexpr int16_t kBoundControlsBrush = 19;

// The points of the stroke being recorded or parsed, written out twenty at a time.
struct RecordingBuffer {
  BrushSavePnt points[kRecordingBufferPoints];
  int16_t count = 0;
};
extern RecordingBuffer recording_buffer;

// The live stroke's recording: the start record, one point, and the end record (buffered
// points first).
void begin_recorded_stroke();
// While a session records, a point after a run's first is rounded in place to what the run
// keeps of it (see round_to_run_precision).
void append_recorded_point(BrushSavePnt* p);
void end_recorded_stroke();

// Writes the buffer as one record to every recording session, or to one session; the count is
// left for the caller.
void flush_recorded_points();
// Writes the points a recording stroke has painted so far and starts a new run, so that a record
// made in the middle of the stroke plays back after them.
void record_painted_points();
void write_buffered_points(ScriptSession* session);
// The points a compiled stroke has read so far, written into the session being built, and a new
// run started: a line that recording wrote after the points before it (a watercolour step)
// compiles after them too, and the runs break where the recording broke them.
void write_parsed_points(ScriptSession* session);
// Rounds p to the values it reads back as when written in a run after previous, the run
// starting at first: positions in 1/256 pixel, ticks in steps of at most 255, pressure in
// 1/256 and pen values that change within the run held to 0 to 1.0.
void round_to_run_precision(const BrushSavePnt& first, const BrushSavePnt& previous, BrushSavePnt* p);
// The record of n points (nothing for none), as both writers write it.
void encode_stroke_points(const BrushSavePnt* points, int16_t n, ScriptSession* out);
// Reads the body of a point record of any of the six forms; false when it cannot be read.
bool read_point_record(ScriptSession* session, const ScriptRecordHeader& header,
                       std::vector<BrushSavePnt>* out);

bool stroke_start_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool stroke_end_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pnt_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pnt6_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pnt9_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pnt_run_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pnt6_run_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool pnt9_run_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Registers the eight handlers and their keywords; false when a registration failed.
bool register_stroke_records();
// Ends the stroke a playback is replaying, when one is in progress.
void finish_open_stroke(PlaybackState* state);

// Whether the current brush can paint the current document, as checked before a played stroke
// and before Stroke Selection (which asks instead of converting, and shows other alerts). False
// stops; skip_painting is set when the stroke is to be passed over.
enum class StrokeCheckCaller { playback, stroke_selection };
bool check_stroke_can_paint(StrokeCheckCaller caller, uint8_t* skip_painting);
