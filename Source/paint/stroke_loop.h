// Brush strokes from pen-down to pen-up: samples made relative to the paint target, recorded for
// session scripts, kept as the stored stroke for "Record Stroke", "Playback Stroke" and "Use
// Stroke Data", handed to the brush engine, and the screen kept up to date while it paints.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "engine_point.h"
#include "ShortRect.h"
#include "stroke_params.h"
#include "structured_clone_params.h"

class picture;

constexpr int16_t kStoredStrokeCapacity = 1200;
// Bits of byte 1 of the legacy preference record.
constexpr uint8_t kPrefCloneMarker = 0x01;
constexpr uint8_t kPrefWarnOutsideSelection = 0x10;
// Virtual keys that abort a stroke: Escape, or Control with the full stop.
constexpr int kAbortKeyEscape = 0x1B;
constexpr int kAbortKeyControl = 0x11;
constexpr int kAbortKeyFullStop = 0xBE;
// Numbered alerts and errors.
constexpr int16_t kAlertPaintOutsideSelection = 29;
constexpr int16_t kErrorTilesNotSaved = 249;
constexpr int16_t kErrorNoPaintTarget = 606;
constexpr int16_t kBusyCursorId = 4;
// The copy count of a Multi stroke's jitter circle: 2 pi in 16.16.
constexpr int32_t kFixedTwoPi = 0x64880;
// Painted outside the selection by more than this many pixels on one side.
constexpr int16_t kOutsideSelectionSlack = 10;

// The stroke kept for "Record Stroke" and replays, with its geometry (16.16). Once stored, the
// positions are relative to the centre.
struct StoredStroke {
  BrushSavePnt* points = nullptr;  // kStoredStrokeCapacity samples
  int16_t count = 0;
  int16_t replay_index = 0;
  int32_t first_h = 0, first_v = 0;
  int32_t centre_h = 0, centre_v = 0;
  int32_t bounds_left = 0, bounds_top = 0, bounds_right = 0, bounds_bottom = 0;
  int32_t first_to_centre_h = 0, first_to_centre_v = 0;
};
extern StoredStroke stored_stroke;

// The state of the stroke in progress and the user's stroke switches.
struct StrokeState {
  uint8_t record_stroke_armed = 0;  // "Record Stroke": the next stroke is stored
  uint8_t playback_stroke_on = 0;   // "Playback Stroke": clicks replay the stored stroke
  uint8_t use_stroke_data = 0;      // "Use Stroke Data": pen values come from the stored stroke
  uint8_t store_points = 0;
  uint8_t defer_painting = 0;
  uint8_t stroke_aborted = 0;
  uint8_t live_redraw = 0;
  // Set while the engine paints one point's dabs; a spreading step of the wet paint that falls
  // due meanwhile waits for the point's last dab (wet_step_due), so that it lands between points
  // as a replay of the recorded stroke runs it.
  uint8_t painting_point = 0;
  uint8_t wet_step_due = 0;
  // Target coordinates, each with the byte that says the next rectangle starts it.
  ShortRect pending_rect{};
  uint8_t pending_empty = 1;
  ShortRect stroke_rect{};
  uint8_t stroke_first = 1;
  ShortRect dab_rect{};
  uint8_t dab_empty = 1;
  ShortRect preview_bounds{};  // window coordinates
  int16_t preview_pen_h = 0, preview_pen_v = 0;  // where the line preview's pen stands
  int16_t dabs_since_update = 0;
  uint32_t clone_colour[2] = {0, 0};
  uint32_t clone_colour_hls = 0;
};
extern StrokeState stroke_state;

// The values a replay leaves for every later point call (fields 1 to 5), and the path switch
// that Stroke Selection holds while it paints.
extern StrokeParams stroke_params;
extern uint8_t stroking_path;
// Set while a command holds one undo record over several engine strokes (the copies of a Multi
// stroke, the paths of Stroke Selection): the engine's request for a stroke record is then met
// by the record already open.
extern uint8_t stroke_undo_held;
// The image-hose nozzle state, set where nozzles are loaded.
extern StructuredCloneParams nozzle_params;

// The brush engine's calls that strokes make, the engine's own by default (tests put a recording
// engine in).
struct StrokeEngine {
  void (*first_point)(BrushSavePnt* sample, StrokeParams& params, StructuredCloneParams& clone,
                      bool option);
  void (*next_point)(BrushSavePnt* sample, StrokeParams& params, StructuredCloneParams& clone,
                     bool option);
  void (*draw_end)();
  uint32_t (*well_init)(BrushSavePnt* points, uint32_t colour, bool clone_sample, bool replay);
  bool (*use_pixel_well)();
  bool (*use_pixel_well_depth)();
  void (*pixel_well_init)(EnginePoint point);
  void (*pixel_well_depth_init)(EnginePoint point);
  void (*map_clone_point)(const EnginePoint* destination, EnginePoint* source);
  void (*map_clone_short_short)(int16_t h, int16_t v, int16_t* source_h, int16_t* source_v);
  bool (*test_brush_buffers_allocated)();
  void (*set_pen_type)();
};
StrokeEngine& stroke_engine();
StrokeEngine dabworks_stroke_engine();

// The key state that aborts strokes (GetAsyncKeyState by default): negative when the key is down.
using KeyStateProbe = int16_t (*)(int virtual_key);
extern KeyStateProbe stroke_key_state;

// The brush tool's calls; samples come in canvas coordinates and are left relative to the target.
void stroke_first_point(BrushSavePnt* p);
void stroke_next_point(BrushSavePnt* p);
void finish_stroke();
// The raw calls for callers that chose the target and record by themselves.
void engine_first_point(BrushSavePnt* p);
void engine_next_point(BrushSavePnt* p, bool check_keys);

void render_multi_stroke(int32_t base_h, int32_t base_v, bool busy_cursor);
// The colour one more dab of a drawn stroke takes: `colour` as the current brush's colour
// variability varies it (unchanged for a brush that does not vary its colour).
uint32_t varied_paint_colour(uint32_t colour);
bool replay_stored_stroke(int32_t h, int32_t v, int32_t jitter_h, int32_t jitter_v, uint32_t colour,
                          bool check_keys, int16_t min_step, int16_t duration);
bool play_stored_stroke_at(EnginePoint p, bool from_start, bool check_keys, int16_t min_step,
                           int16_t duration);
void stored_stroke_bounds(ShortRect* out);

// The stored stroke replayed a stretch at a time (painting across frames). The state a replay
// changes, kept by the caller around the stretches; in replay mode points go where they were
// recorded, in the painting colour.
struct StrokeReplayState {
  int32_t offset_h = 0, offset_v = 0, jitter_h = 0, jitter_v = 0, colour = 0;
  uint8_t replaying = 0;
  uint8_t live_redraw = 0;
};
StrokeReplayState stroke_replay_state();
void restore_stroke_replay_state(const StrokeReplayState& state);
void set_stroke_replay_mode(bool on);
// The engine's wells prepared for the stored stroke, the pixel wells at its first point moved by
// (h, v) in 16.16.
void init_stored_stroke_wells(uint32_t colour, bool clone_sample, bool replay, int32_t h, int32_t v);
void replay_stroke_first_point(BrushSavePnt* p);
// False when check_keys found Escape or Control+'.' down (the stretch ends there).
bool replay_stroke_next_point(BrushSavePnt* p, bool check_keys);
// Stored points first to end - 1, first as a stroke start, with the replay flag raised; the
// stretch's dabs are drawn on screen when it ends. False when the abort keys ended it.
bool replay_stored_stroke_points(int32_t first, int32_t end, bool check_keys);
void recentre_stored_stroke(bool to_canvas);
bool alloc_stored_stroke();
// Start-up: the stored stroke's block and the stroke records' handlers; false when either fails.
bool init_stroke_capture();
void set_clone_source_from(picture** source);

// Shared with Stroke Selection and the stroke records: the update-state reset of a new stroke;
// the pending screen update; the wet-paint effects; the abort keys (true when they are down, after
// flagging the abort and telling the tool); the use-stroke-data substitution; the wells of a
// first point.
void reset_stroke_update_state();
void perform_pending_update();
void apply_wet_paint_effects();
bool check_abort_keys();
BrushSavePnt* substitute_stroke_data(BrushSavePnt* p, BrushSavePnt* copy, bool first);
void init_stroke_wells(BrushSavePnt* p);
bool brush_samples_clone_source();
bool option_key_down();
