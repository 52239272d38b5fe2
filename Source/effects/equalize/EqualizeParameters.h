// What Equalize keeps between uses for the whole run: the two points, where the gamma slider's
// thumb stood on its track and how long that track was, the slider's value, and the levels
// histogram the dialog measured (made at its first use, kept until the program ends).
#pragma once

#include <cstdint>
#include <memory>

constexpr int kEqualizeLevels = 256;

struct EqualizeParameters {
  int16_t black_point = 0;        // input level mapped to 0
  int16_t white_point = 255;      // input level mapped to 255
  int16_t gamma_position = 0;     // thumb position in pixels, 0 .. gamma_width
  int16_t gamma_width = 178;      // the gamma slider's track length in pixels
  int32_t gamma_slider_value = 0x8000;  // 16.16, 0 .. 1; one half is neutral
  std::unique_ptr<uint32_t[]> histogram;  // kEqualizeLevels counts
};
