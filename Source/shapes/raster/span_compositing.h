// Laying coverage onto 32-bit pixels: each compositor takes one run of destination pixels, a
// weight per pixel (from 8-bit coverage, a 32-bit weight or the opacity alone) and a source
// colour (one for the run or a source pixel per position), and moves each pixel toward the
// target colour that one of the eighteen blend modes computes. Pixels carry red, green and blue
// in bits 16-23, 8-15 and 0-7; the top byte is carried along. Opacity is 16.16 (0x10000 full);
// an opacity of 0, a count below 1 or a mode outside the table does nothing.
#pragma once

#include <cstdint>

#include "shapes/raster/scan_bitmap.h"

enum BlendMode : int16_t {
  kBlendNormal = 0,
  kBlendHlsColour = 1,
  kBlendInvert = 2,
  kBlendLightenByLuminance = 3,
  kBlendLightnessAsHue = 4,
  kBlendDissolve = 5,
  kBlendMultiply = 6,
  kBlendScreen = 7,
  kBlendOverlay = 8,
  kBlendSoftLight = 9,
  kBlendHardLight = 10,
  kBlendDarken = 11,
  kBlendLighten = 12,
  kBlendDifference = 13,
  kBlendHue = 14,
  kBlendSaturation = 15,
  kBlendHsvColour = 16,
  kBlendValue = 17,
};
constexpr int16_t kBlendModeCount = 18;

// w ≥ 0x10000 gives the target word whole, w ≤ 0 the destination; otherwise each channel moves
// by w (rounded), keeping the destination's top byte.
uint32_t blend_toward(int32_t w, uint32_t destination, uint32_t target);
uint32_t blend_toward(uint32_t destination, uint32_t target, int32_t w);

// Hue in the top byte (blue 0, red 85, green 171), saturation, value, and the RGB word's top
// byte in byte 0; and back.
uint32_t rgb_to_hsv_packed(uint32_t rgb);
uint32_t hsv_to_rgb_packed(uint32_t hsv);

void composite_span_colour(int16_t mode, int32_t opacity, uint32_t* destination, uint32_t colour, int16_t count);
void composite_span_colour_coverage(int16_t mode, int32_t opacity, uint32_t* destination, uint32_t colour,
                                    const uint8_t* coverage, int16_t count);
// Weights 0x10000 for full; a negative weight leaves its pixel.
void composite_span_colour_weight(int16_t mode, int32_t opacity, uint32_t* destination, uint32_t colour,
                                  const int32_t* weights, int16_t count);
void composite_span_pixels_coverage(int16_t mode, int32_t opacity, uint32_t* destination, const uint32_t* source,
                                    const uint8_t* coverage, int16_t count);
void composite_span_pixels_weight(int16_t mode, int32_t opacity, uint32_t* destination, const uint32_t* source,
                                  const int32_t* weights, int16_t count);

// Every row of an 8-bit coverage view onto the matching row of a 32-bit view of the same size.
void composite_coverage_rows(const ScanBitmap& coverage, ScanBitmap& destination, uint32_t colour, int16_t mode,
                             int32_t opacity);
