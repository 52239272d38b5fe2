// One smart-stroke style: up to twenty painting passes, each column an array indexed by pass.
// The record is copied whole into the auto-painting block that documents store, so its layout
// is part of that file format.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kSmartStrokePasses = 20;

#pragma pack(push, 1)
struct SmartStrokeStyle {
  int16_t pass_count;                       // 0 .. 20
  int16_t reserved;
  int32_t clone_source_smoothing[20];       // 16.16; only the first pass's is used
  int32_t avg_stroke_length[20];            // 16.16
  int32_t min_stroke_length[20];            // 16.16
  int32_t max_stroke_length[20];            // 16.16
  int32_t rand_stroke_length[20];           // 16.16
  int32_t stroke_sampling[20];              // 16.16
  int32_t gradient_threshold[20];           // 16.16, used as a whole number
  int32_t details_threshold[20];            // 16.16
  int32_t loops[20];                        // 16.16, used as a whole number
  char brush_category[20][256];
  char brush_variant[20][256];
  int32_t brush_size[20];                   // 16.16 radius, 0 for the current one
  uint8_t no_colour[20];                    // 1: the pass paints with the clone colour
  int32_t colour[20];                       // 0xRRGGBB
};
#pragma pack(pop)

inline constexpr size_t kSmartStrokeStyleSize = 11144;
static_assert(sizeof(SmartStrokeStyle) == kSmartStrokeStyleSize);
static_assert(offsetof(SmartStrokeStyle, brush_category) == 724);
static_assert(offsetof(SmartStrokeStyle, brush_size) == 10964);
static_assert(offsetof(SmartStrokeStyle, colour) == 11064);

// The eight passes used when no smart-stroke style file was read.
void fill_built_in_smart_stroke_style(SmartStrokeStyle& style);
