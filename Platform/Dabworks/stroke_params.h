// What the host passes with every point call besides the sample.
#pragma once

#include <cstdint>

struct StrokeParams {
  int32_t stroke_offset_h;        // 16.16 placement of a replayed stroke
  int32_t stroke_offset_v;
  int32_t stroke_jitter_h;        // 16.16 extra offset of one copy of a Multi stroke
  int32_t stroke_jitter_v;
  int32_t stroke_colour;          // packed colour of a replayed copy
  int32_t* stroke_direction;      // 16.16 radians, kept up to date by the engine
  uint8_t playback_stroke_on;
  uint8_t replaying_stored_stroke;
  uint8_t stroking_path;
};
