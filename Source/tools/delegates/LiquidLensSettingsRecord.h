// The liquid lens's settings as they are kept between runs: 24 bytes, big-endian in the block.
#pragma once

#include <cstdint>

struct LiquidLensSettingsRecord {
  int8_t lens_type = 1;        // 1 to 7
  uint8_t zero_byte = 0;
  uint16_t zero_word = 0;
  int32_t params[4] = {0, 0, 0, 0};   // the first to fourth lens parameters
  int16_t short_params[2] = {0, 0};   // the fifth and sixth
};
static_assert(sizeof(LiquidLensSettingsRecord) == 24);
