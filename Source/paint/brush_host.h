// The hand-over to the brush engine at start-up: the addresses of the program globals the engine
// reads and writes, and the program procedures it calls back. The engine keeps the addresses for
// the whole run, so every global named here is a fixed object that never moves.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "global_context.h"
#include "global_functions.h"
#include "ShortRect.h"

// The current brush record and the engine's copy of the last record it built (the host never
// writes that copy).
extern BrushVariantRecord current_brush_variant;
extern BrushVariantRecord last_built_variant;

// The program's own share of the globals the engine is handed, each kept at one place (the clone
// points are clone_points, the paint target's globals are the paint target's).
struct BrushHostGlobals {
  void* main_window = nullptr;
  void* instance = nullptr;
  uint32_t engine_word = 0;  // the engine's own
  int16_t wet_grain_phase_h = 0;
  int16_t wet_grain_phase_v = 0;
  int16_t grain_width = 0;
  int16_t grain_height = 0;
  int16_t grain_row_bytes = 0;
  uint8_t grain_min = 0;
  uint8_t grain_max = 0;
  uint8_t grain_third = 0;
  int16_t built_values[6] = {};  // the built dab's six values, first to sixth
  Rect built_dab_rect = {};
  uint32_t primary_hls = 0;
  uint32_t primary_rgb = 0;
  uint32_t secondary_rgb = 0x00FFFFFF;
  uint32_t last_update_ticks = 0;
  uint8_t processor_features = 0;
  int16_t resource_file_a = 0;
  int16_t resource_file_b = 0;
  int32_t clone_sample_size = 20 << 16;
  uint32_t well_result = 0;
  int32_t stroke_direction = 0;
  uint32_t* gradient_ramp = nullptr;
  ColourVariationProc colour_variation = nullptr;        // the engine's own
  ColourVariationQuery colour_variation_query = nullptr;  // the engine's own
  StoreLevelProc store_level = nullptr;                   // the engine's own
  void* brush_control_values = nullptr;
  void* built_dab_handle = nullptr;
  void* grain_pixels = nullptr;
  void* brush_control_table = nullptr;
  // The painting colour, then the background word that follows it.
  uint32_t painting_colour[2] = {0x00000000, 0x00FFFFFF};
  uint32_t* liquid_ink_row = nullptr;
  uint32_t* liquid_ink_colour_row = nullptr;
  uint32_t* liquid_ink_work_buffer = nullptr;
  int32_t liquid_ink_work_count = 0;
  uint8_t replaying_stored_stroke = 0;
  int32_t velocity_power = 0x16384;  // 16.16
  int32_t velocity_scale = 4 << 16;  // 16.16
  void* dab_model_holder = nullptr;  // the engine's own
  void* dab_model_table = nullptr;   // the engine's own
};
extern BrushHostGlobals brush_host_globals;

// The operation code of a stroke's undo record ("stroke_start").
constexpr int16_t kStrokeStartOpcode = 1;

// Start-up: fills both tables in a temporary place and hands them to the engine. Runs once,
// before any other call into the engine; later calls do nothing.
void init_brush_engine();
bool brush_engine_initialised();

// The two tables exactly as they are handed over (for start-up and for checking them).
BrisalGlobalContext build_brush_host_context();
BrisalGlobalFunctions build_brush_host_functions();

// Where the paint target's pixel (0, 0) lies in the canvas (0 for the canvas itself); while a
// layer mask is painted, where the mask's value (0, 0) lies.
int16_t paint_target_origin_h();
int16_t paint_target_origin_v();

// Callbacks whose bodies belong to the stroke code.
void begin_stroke_undo_callback();
uint8_t prepare_tile_memory(uint64_t bytes);
void report_dab_rect(const Rect* rect, int32_t unused, bool force);
void flush_stroke_redraw();
// The paint target's rectangle still to be redrawn, and the whole area the current stroke has
// reported, both in canvas coordinates (empty: right <= left). The stroke state keeps them in
// the target's coordinates.
ShortRect stroke_pending_rect();
ShortRect stroke_reported_rect();
// Forgets the reported area at the start of a stroke.
void reset_stroke_rects();
