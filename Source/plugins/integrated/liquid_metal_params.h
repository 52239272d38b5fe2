// The parameter block a liquid metal layer keeps as its data, as it is stored (and so travels
// with documents): big-endian, a 36-byte header, one 28-byte record per drop in list order, then
// the options dialog's last position, 40 + 28 n bytes for n drops. The fields are written and read
// one by one, never as memory images.
#pragma once

#include <cstdint>

namespace LiquidMetal {

struct LiquidMetalParams {
  uint8_t show_guides = 0;  // any non-zero byte reads as 1
  int8_t tool_mode = 0;
  uint8_t signed_root = 0;  // any non-zero byte reads as 1
  uint32_t ball_count = 0;
  int16_t env_index = 0;
  int32_t surface_scale = 0;
  int32_t falloff_default = 0;
  int32_t size_default = 0;
  int32_t weight_default = 0;
  int32_t spacing = 0;
  int32_t refraction = 0;
};

// One drop as stored: the floats as their bit patterns.
struct LiquidMetalParamsBall {
  uint32_t centre_x = 0, centre_y = 0;
  uint32_t reserved = 0;
  uint32_t radius = 0, falloff = 0, weight = 0;
  uint8_t negative = 0, selected = 0;
};

constexpr int32_t kParamsHeaderBytes = 36;
constexpr int32_t kParamsBallBytes = 28;
constexpr int32_t kParamsTrailerBytes = 4;

// The header's flag bytes are read as 0 or 1; the zero fields are skipped.
LiquidMetalParams decode_params_header(const uint8_t* bytes);
void encode_params_header(const LiquidMetalParams& header, uint8_t* bytes);
LiquidMetalParamsBall decode_params_ball(const uint8_t* bytes);
void encode_params_ball(const LiquidMetalParamsBall& ball, uint8_t* bytes);

}  // namespace LiquidMetal
