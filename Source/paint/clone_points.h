// The clone reference points: up to four source points on the clone source and four destination
// points on the painted document, from which the brush engine fits the mapping of the brush's
// clone type. The engine reads and writes every field through the addresses it was handed at
// start-up, so the one instance never moves.
#pragma once

#include <cstdint>

#include "clone_point.h"
#include "engine_point.h"

class canvas;
class picture;
struct ScriptSession;

struct ClonePoints {
  ClonePoint dest_points[4] = {};
  ClonePoint source_points[4] = {};
  int16_t point_count = 0;
  int16_t source_index = 0;
  int16_t dest_remaining = 0;
  int16_t dest_v[4] = {};
  int16_t dest_h[4] = {};
  int16_t source_v[4] = {};
  int16_t source_h[4] = {};
  int16_t offset_v = 0;  // kept by the engine
  int16_t offset_h = 0;
  int16_t second_offset_v = 0;
  int16_t second_offset_h = 0;
};
extern ClonePoints clone_points;

extern uint8_t tracing_paper_shown;
// How strongly the clone source shows through tracing paper, 0 to 1.
extern float tracing_paper_opacity;
// The clone type of the brush the next stroke paints with: a tool's own variant while one
// substitutes it, else the current brush's (an unknown type counts as 0).
int16_t painting_clone_type();
// That brush samples the clone source where it paints (clone type 0, or 1 without an offset),
// so the source under tracing paper lines up with what the brush lays down.
bool clone_brush_traces();
extern uint8_t clone_source_is_movie;

constexpr int16_t kCloneTypeCount = 9;
// Point pairs each clone type uses, by type.
inline constexpr int16_t kClonePointCounts[kCloneTypeCount] = {0, 1, 2, 2, 2, 2, 3, 4, 4};

constexpr uint8_t kCloneObeySourceSelection = 0x01;
constexpr uint8_t kCloneCopySourceSelection = 0x02;
constexpr uint8_t kClone4PtTiling = 0x04;

// Palette controls and recorded settings.
constexpr int16_t kControl4PointTiling = 0;
constexpr int16_t kControlCloneType = 102;
constexpr int16_t kControlCopySourceSelection = 114;
constexpr int16_t kControlObeySourceSelection = 242;
constexpr int16_t kControlPatternPreview = 270;
constexpr int16_t kSettingCloneType = 78;
constexpr int16_t kSettingObeySourceSelection = 79;
constexpr int16_t kSettingCopySourceSelection = 80;
constexpr int16_t kSetting4PtTiling = 81;
constexpr int16_t kOpcodeCloneSourceAdd = 277;
constexpr int16_t kOpcodeCloneDestAdd = 278;
constexpr int16_t kOpcodeCloneMove = 286;
// The records' lengths with their 8-byte headers: X and Y; is_source, index and two extended
// reals.
constexpr int32_t kClonePointRecordLength = 12;
constexpr int32_t kCloneMoveRecordLength = 36;
constexpr int16_t kMenuConditionTracingPaper = 86;

// Set by the cloner and rubber-stamp tools while they substitute their brush: readying the
// brush then forces the clone type and clears the clone points.
extern uint8_t clone_reset_flag;

void set_clone_type(int16_t type, bool only_if_changed, bool force);
// The clone-type menu's choice: the type of the variant the brush controls edit, a tool's own
// while one substitutes it.
void choose_clone_type(int16_t type);
// The Cloning card shows the variant a tool paints with while it is not swapped in, else the
// current brush: called whenever a substitute comes, is swapped out or goes.
void show_cloning_variant();
void reset_clone_points();
void rearm_clone_points();
// The engine's callback: places the next destination point, recording nothing.
void add_clone_destination_point(EnginePoint point);
// A click or a played-back command placing a point at document position (x, y). The source
// click makes `clicked` the clone source (unless the rubber stamp tool keeps its own);
// movie_playback is set while a session plays over the frames of a movie.
void add_clone_source_at(canvas* clicked, int16_t x, int16_t y, bool movie_playback);
void add_clone_destination_at(int16_t x, int16_t y);
// Moves document position (h, v) onto the picture's nearest pixel. A reference point off the
// picture (a click or a drag into the window's margin, a played point past the edge) would have
// the next stroke copy from nothing or map onto no pixel. A picture of no size leaves it as is.
void keep_on_picture(const picture* on, int32_t* h, int32_t* v);
// The end of a point drag, and its playback (which moves the point and records it again).
// The clone_move record, to one session, or to every recording session when session is null.
void put_clone_move(ScriptSession* session, int16_t is_source, int16_t index, double dx, double dy);
void record_clone_move(int16_t is_source, int16_t index, double dx, double dy);
void play_clone_move(int16_t is_source, int16_t index, double dx, double dy);
// A played clone_type or clone flag setting, on the variant the live choice changed (a tool's
// own while one substitutes it), or on the user's brush when the setting is one of the
// differences a played variant record brings: the type goes through set_clone_type, so the
// points follow it. Each records itself again. False for any other setting.
bool play_clone_setting(int16_t setting, int16_t value, bool users_brush);
// The Cloning card's switches, on the variant the brush controls edit (as choose_clone_type).
void set_obey_source_selection(bool on);
void set_copy_source_selection(bool on);
void set_four_pt_tiling(bool on);
