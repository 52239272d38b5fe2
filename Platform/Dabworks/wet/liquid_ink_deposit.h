// What a liquid-ink dab lays into a liquid-ink layer's planes: an ink amount (floats, -0.5 where
// there is none; the layer shows ink where the amount rises above its threshold) and an ink
// colour (0x00RRGGBB). The host renders the layer's pixels from them.
//
// Our design, for a dab pixel of weight a (0 to 1) and an ink load L (the brush's volume with its
// expression; half of it for the softening types, whose ink spreads thinner):
//   ink:      amount += a * (1 - r) * max(0, L - amount)  (InkPlusColor, InkOnly and their
//             softening and presoftened forms), r the resist's share: 0 at -0.5 and above, 1 at -1
//   colour:   colour moves towards the paint by a; a pixel without ink takes the paint at once
//             (InkPlusColor, ColorOnly and their softening forms; ColorOnly only where ink is)
//   resist:   amount -= a * (amount + 1)  (the paper refuses later ink)
//   erase:    amount -= a * (amount + 0.5)  (back to no ink)
// The softening types also weigh the dab by a², so that its edge fades sooner.
//
// The brush's smoothness (0 to 2) lets the ink of a dab flow together before it is laid: the
// dab's weights are spread evenly over a square reaching smoothness × a quarter of the dab's
// radius each way, so that the ink fills in between the hairs and its edge rounds and softens
// instead of following every bristle; at 0 the ink lies where the hairs put it.
#pragma once

#include <cstdint>

struct Footprint;

namespace dabworks {

// Pixels each way that a dab of the radius spreads its ink over; 0 leaves the dab as stamped.
int32_t liquid_ink_smoothing_reach(double smoothness, double radius);
// `in` with its weights spread over the reach, on its rectangle grown by the reach on every side
// (so that no ink is lost at the dab's rim); every row of `out` runs its full width.
void smooth_liquid_ink_footprint(const Footprint& in, int32_t reach, Footprint& out);

struct LiquidInkLoad {
  int16_t type = 1;
  float ink = 1;
  uint32_t colour = 0;
};

LiquidInkLoad liquid_ink_load(int16_t liquid_ink_type, double volume, uint32_t colour);
// One pixel: amount (float bits) and colour, changed in place by a dab of weight w (0 to 65535).
void deposit_liquid_ink(const LiquidInkLoad& load, uint32_t w, uint32_t& amount, uint32_t& colour);

}  // namespace dabworks
