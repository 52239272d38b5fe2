// The liquid brushes: each dab moves the pixels already in the picture. Every covered pixel takes
// the picture's colour at a source point that the variant computes from the pixel, the dab's
// centre, the stroke's displacement vector, its weight and, for some, random numbers.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "plugin/brush_plugin_suite.h"
#include "tbx_basics.h"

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
  DabRowHead head;
  Fixed row_y;  // the current row's centre
  uint32_t* dab_row;
  uint32_t* mask_row;
  picture* target;
  Fixed dx;  // the displacement vector
  Fixed dy;
  uint32_t* dab_buffer;
  uint32_t* mask_buffer;  // one row
  uint32_t write_mask;    // the bytes a moved pixel replaces
  const DabState* state;
  Fixed cx;  // the dab's centre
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
