// The host's hand-over of the addresses of its globals: one pointer-sized slot each, in this
// order. Slots 0 and 1 are values; every other slot is the address of a global that keeps its
// place for the whole run. Slots 73 to 75 extend the table with three addresses the brush
// library's records need and the original 73 slots do not carry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Tiles/rip_rect.h"
#include "clone_point.h"

struct BrushVariantRecord;
class picture;
class canvas;

// The colour-variation hook the engine installs for the host (slots 50 and 51): the query
// answers question 1 (varies colour in packed HLS?) and 2 (is variation active?); the
// procedure (3, state, colour) varies the colour in place and says whether it did.
using ColourVariationProc = bool (*)(int16_t message, void* tracking_state, uint32_t* colour);
using ColourVariationQuery = bool (*)(int16_t question);
// The store stage in use (slot 52); the plug-in host compares it with the engine's wet store.
using StoreLevelProc = void (*)(uint32_t* pixels, const uint16_t* coverage, int32_t count);

struct BrisalGlobalContext {
  void* main_window;                       // 0 (value)
  void* instance;                          // 1 (value)
  char*** colour_set_entries;              // 2: the host's handle to entries of 28 bytes
  int16_t* colour_set_count;               // 3
  ClonePoint* clone_source_points;         // 4: four points
  ClonePoint* clone_dest_points;           // 5: four points
  int16_t* clone_dest_remaining;           // 6
  int16_t* clone_second_offset_h;          // 7
  int16_t* clone_second_offset_v;          // 8
  int16_t* clone_source_h;                 // 9: four values
  int16_t* clone_source_v;                 // 10
  int16_t* clone_dest_h;                   // 11
  int16_t* clone_dest_v;                   // 12
  int16_t* clone_offset_h;                 // 13
  int16_t* clone_offset_v;                 // 14
  int16_t* clone_source_index;             // 15
  int16_t* clone_point_count;              // 16
  uint32_t* engine_word;                   // 17: engine-owned
  int16_t* wet_grain_phase_h;              // 18
  int16_t* wet_grain_phase_v;              // 19
  int16_t* grain_width;                    // 20
  int16_t* grain_height;                   // 21
  int16_t* grain_row_bytes;                // 22
  int16_t* grain_size_a;                   // 23
  int16_t* grain_size_b;                   // 24
  uint8_t* grain_min;                      // 25
  uint8_t* grain_max;                      // 26
  uint8_t* grain_third;                    // 27
  int16_t* captured_dab_height;            // 28
  int16_t* captured_dab_width;             // 29
  int16_t* built_value2;                   // 30
  int16_t* built_value3;                   // 31
  int16_t* built_value4;                   // 32
  int16_t* built_value5;                   // 33
  int16_t* built_value6;                   // 34
  Rect* built_dab_rect;                    // 35
  uint32_t* primary_hls;                   // 36
  uint32_t* primary_rgb;                   // 37
  uint32_t* secondary_rgb;                 // 38
  int16_t* built_value1;                   // 39
  uint32_t* last_update_ticks;             // 40
  uint8_t* processor_features;             // 41
  int16_t* resource_file_a;                // 42
  int16_t* resource_file_b;                // 43
  uint8_t* preserve_transparency;          // 44
  uint8_t* pick_up_underlying;             // 45
  int32_t* clone_sample_size;              // 46: 16.16
  uint32_t* well_result;                   // 47
  int32_t* stroke_direction;               // 48: 16.16 radians
  uint32_t** gradient_ramp;                // 49: 8192 packed colours
  ColourVariationProc* colour_variation;   // 50: engine-owned
  ColourVariationQuery* colour_variation_query;  // 51: engine-owned
  StoreLevelProc* store_level;             // 52: engine-owned
  void* brush_control_values;              // 53
  void** built_dab_handle;                 // 54
  void** grain_pixels;                     // 55
  void* brush_control_table;               // 56
  picture** clone_source;                  // 57
  picture** paint_target;                  // 58
  canvas** paint_canvas;                   // 59
  canvas** current_canvas;                 // 60
  void** paint_channel_entry;              // 61
  uint8_t* stroke_undo_open;               // 62
  uint32_t* engine_colour_pair;            // 63: the painting colour, then the background word
  BrushVariantRecord* current_brush;       // 64
  BrushVariantRecord* last_built_variant;  // 65
  uint32_t** liquid_ink_row;               // 66
  uint32_t** liquid_ink_colour_row;        // 67
  uint32_t** liquid_ink_work_buffer;       // 68
  int32_t* liquid_ink_work_count;          // 69
  uint8_t* replaying_stored_stroke;        // 70
  int32_t* tracking_power;                 // 71: 16.16
  int32_t* tracking_scale;                 // 72: 16.16
  void** dab_model_holder;                 // 73: filled by the engine
  void** dab_model_table;                  // 74: filled by the engine
  void* brush_engine_state;                // 75
};

inline constexpr int32_t kHostContextSlots = 76;
static_assert(sizeof(BrisalGlobalContext) == kHostContextSlots * sizeof(void*));
static_assert(offsetof(BrisalGlobalContext, engine_word) == 17 * sizeof(void*));
static_assert(offsetof(BrisalGlobalContext, built_value1) == 39 * sizeof(void*));
static_assert(offsetof(BrisalGlobalContext, paint_target) == 58 * sizeof(void*));
static_assert(offsetof(BrisalGlobalContext, tracking_scale) == 72 * sizeof(void*));
