// The composite methods of floating items (layers, floating selections, shapes, plug-in layers)
// by the numbers that items, undo records and files store. The engine has procedures for every
// number but 7, 10, 16 and 20, which combine as 0 (as does any number outside 0..25); 8 combines
// as 0 and 11 as 4.
#pragma once

#include <cstdint>

enum CompositeMethod : int16_t {
  kCompositeNormal = 0,
  kCompositeAbsorption = 1,
  kCompositeColour = 2,
  kCompositeReverse = 3,
  kCompositeMultiply = 4,
  kCompositeLighterLuminance = 5,
  kCompositeLuminanceToHue = 6,
  kCompositeUnassigned7 = 7,
  kCompositeNormalAlike = 8,
  kCompositeDissolve = 9,
  kCompositeUnassigned10 = 10,
  kCompositeMultiplyAlike = 11,
  kCompositeScreen = 12,
  kCompositeOverlay = 13,
  kCompositeSoftLight = 14,
  kCompositeHardLight = 15,
  kCompositeUnassigned16 = 16,
  kCompositeDarken = 17,
  kCompositeLighten = 18,
  kCompositeDifference = 19,
  kCompositeUnassigned20 = 20,
  kCompositeHue = 21,
  kCompositeSaturation = 22,
  kCompositeColourByValue = 23,
  kCompositeValue = 24,
  kCompositeAbsorptionGlaze = 25,
};

constexpr int16_t kCompositeMethodCount = 26;

constexpr bool composite_method_in_range(int16_t method) {
  return method >= 0 && method < kCompositeMethodCount;
}

// Whether the engine has a combine procedure for the number.
constexpr bool composite_method_has_procedure(int16_t method) {
  return composite_method_in_range(method) && method != kCompositeUnassigned7 &&
         method != kCompositeUnassigned10 && method != kCompositeUnassigned16 &&
         method != kCompositeUnassigned20;
}

// 0 and 8 combine alike, so the engine keeps one procedure set for both.
constexpr bool composite_method_is_normal(int16_t method) {
  return method == kCompositeNormal || method == kCompositeNormalAlike;
}
