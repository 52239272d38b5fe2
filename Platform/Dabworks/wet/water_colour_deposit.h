// What a watercolour dab lays into a watercolour layer's planes. The host diffuses and dries the
// paint afterwards; a dab only wets the paper and loads or lifts pigment.
//
// Our design: a dab of weight a (its coverage with the opacity and grain, 0 to 1) brings the
// water towards the brush's load and the suspended pigment towards the paint's absorption,
// never lowering either:
//   water     += a * max(0, load - water),      load = wetness / 4 (wetness / 2 for a diffusing
//                                                method, whose paint is meant to run)
//   suspended += round(a * max(0, A[channel] - suspended))   per channel
// so that a stroke lays an even wash however many dabs overlap, while a second stroke over dried
// paint (settled into the deposited plane) darkens it. The removing method lifts pigment instead:
//   deposited -= round(a * deposited), suspended -= round(a * suspended), and wets as above.
#pragma once

#include <cstdint>

#include "run_forms.h"

namespace dabworks {

enum class WaterColourAction : uint8_t { kLay, kLayRunning, kLift };

struct WaterColourLoad {
  float water = 0;                  // the load a full dab brings a pixel to
  uint16_t absorption[3] = {};      // red, green, blue of the paint
  WaterColourAction action = WaterColourAction::kLay;
};

// The action of a method for a watercolour dab: 22 lays, 24 lays running paint, 23 lifts;
// any other method lays.
WaterColourAction water_colour_action(int16_t pen_type);
WaterColourLoad water_colour_load(int16_t pen_type, float wetness, uint32_t colour);

// One pixel: water (float bits), suspended and deposited pigment (packed 10-bit channels,
// red highest), changed in place by a dab of weight w (0 to 65535).
void deposit_water_colour(const WaterColourLoad& load, uint32_t w, uint32_t& water, uint32_t& suspended,
                          uint32_t& deposited);
// A run of n pixels with their weights, exactly as deposit_water_colour pixel by pixel (eight or
// sixteen at a time where the processor has AVX2 or AVX-512).
using WaterColourRun = void (*)(const WaterColourLoad& load, const uint16_t* weights, uint32_t* water,
                                uint32_t* suspended, uint32_t* deposited, int32_t n);
// The run in the given form (one pixel after another where the processor lacks it), chosen
// once for a dab's many rows.
WaterColourRun water_colour_run_in(RunForm form);
void deposit_water_colour_run_as(RunForm form, const WaterColourLoad& load, const uint16_t* weights, uint32_t* water,
                                 uint32_t* suspended, uint32_t* deposited, int32_t n);

}  // namespace dabworks
