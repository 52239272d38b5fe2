// The liquid brushes: each dab moves the pixels already in the picture. Every covered pixel takes
// the picture's colour at a source point that the variant computes from the pixel, the dab's
// centre, the stroke's displacement vector, its weight and, for some, random numbers.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

class picture;
struct DabState;
struct PictureSuite;

enum LiquidVariant : int32_t {
  kLiquidBulge = 1,
  kLiquidDeepWell,
  kLiquidDiffuseMotion,
  kLiquidDiffusePull,
  kLiquidHorizontalCrease,
  kLiquidLeftTwirl,
  kLiquidLiquid,
  kLiquidPinch,
  kLiquidRightTwirl,
  kLiquidSimpleDiffuse,
  kLiquidVerticalCrease,
};
constexpr int32_t kLiquidVariantCount = 11;

struct LiquidRowContext {
  int16_t stride;
  int16_t row_v;
  ShortRect area;
  int16_t offset_v;
  int16_t offset_h;
  Fixed row_y;
  uint32_t* buffer_row;
  uint32_t* mask_row;
  ::picture* picture;
  Fixed dx;
  Fixed dy;
  uint32_t* dab_buffer;
  uint32_t* mask_buffer;
  uint32_t write_mask;
  const DabState* dab_state;
  Fixed cx;
  Fixed cy;
  Fixed brush_size;
};

struct LiquidSourcePoint {
  Fixed x;
  Fixed y;
};

// Where pixel (x, y) of the dab takes its colour from, for a weight m (w for Liquid) and a
// coverage l. The diffusing variants draw their random numbers here.
LiquidSourcePoint liquid_source_point(int32_t variant, const LiquidRowContext& c, Fixed x, Fixed y, int32_t m,
                                      uint8_t l);

uint32_t* start_liquid_dab_row_with(const PictureSuite& suite, LiquidRowContext& c, int16_t row);
// The first walk's row procedure of a variant.
int32_t liquid_dab_row_with(const PictureSuite& suite, int32_t variant, LiquidRowContext& c, const uint8_t* coverage,
                            int16_t count, int16_t column);
int32_t write_back_liquid_row_with(const PictureSuite& suite, LiquidRowContext& c, int16_t count, int16_t column);
