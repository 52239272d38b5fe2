// What a digital wet dab lays into a picture's wet plane (DirezazIda::kWetPlane). The wet paint
// spreads and partly dries when the stroke's effects are applied, shows through ApplyWetPaint and
// is merged into the colour plane by DryAll.
//
// A wet value holds the water in its top byte (1 to 254) and the red, green and blue pigment
// densities below it (absorption units divided by four, 0 to 255); 0 and 0xFFFFFFFF are dry.
//
// Our design: a dab of weight a (coverage with the opacity and grain, 0 to 1) brings the water
// towards the brush's load and each density towards the paint's, never lowering either:
//   water   += round(a * max(0, load - water)),   load = min(254, 8 + 2 * wetness)
//                                                 (twice that for the diffusing method, whose
//                                                 paint is meant to run)
//   density += round(a * max(0, A[channel] / 4 - density))
// so that overlapping dabs lay an even wash and paint dried into the picture shows through a new
// one. The removing method lifts instead: density -= round(a * density), and wets as above. A
// pixel left without water stays dry.
#pragma once

#include <cstdint>

namespace dabworks {

enum class DigitalWetAction : uint8_t { kLay, kLayRunning, kLift };

struct DigitalWetLoad {
  uint8_t water = 0;
  uint8_t density[3] = {};  // red, green, blue of the paint
  DigitalWetAction action = DigitalWetAction::kLay;
};

// 35 lays, 37 lays running paint, 36 lifts; any other method (the wet flag on a dry brush) lays.
DigitalWetAction digital_wet_action(int16_t pen_type);
DigitalWetLoad digital_wet_load(int16_t pen_type, float wetness, uint32_t colour);
// The diffusing passes a stroke's end runs after its spreading: the brush's post-diffuse, which
// the diffusion control sets from 0 to 20; a stored value beyond that range counts as its nearer
// end.
uint8_t digital_wet_diffusion(int16_t post_diffuse);
// One wet value changed in place by a dab of weight w (0 to 65535).
void deposit_digital_wet(const DigitalWetLoad& load, uint32_t w, uint32_t& wet);

}  // namespace dabworks
