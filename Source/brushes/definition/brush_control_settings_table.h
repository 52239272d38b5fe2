// The brush controls' session settings, in the fixed order in which a variant's differences
// from a reference are recorded: each names the definition attribute it carries and the control
// index it is recorded under. The recording of differences and the settings' playback both read
// this one table.
#pragma once

#include <cstdint>

namespace brush_settings {

// The control a setting goes to when any of the dab-shape settings went before it (the dab is
// built again), the brush method's setting, and the session command that names a plug-in method.
inline constexpr int16_t kBuildDabControl = 33;
inline constexpr int16_t kMethodControl = 3;
inline constexpr int16_t kPluginMethodRecord = 287;

enum class Step : uint8_t {
  kRadius,        // radius and min-radius-fraction together, to two controls
  kBuildDab,      // the dab is rebuilt after any of the steps before it
  kReal,          // a real as 16.16
  kWhole,         // an integer as 16.16
  kValue,         // a value as 16 bits
  kBit,           // one bit of a flag set as 0 or 1
  kMethod,
  kRank1,         // an expression source whose reference outside 1 to 11 counts as None
  kDryout,        // the well's dryout as its slider holds it (16.16 log, 10.0 for none)
};

struct DifferenceStep {
  Step step;
  const char* attribute;
  int16_t control;
  uint32_t bit = 0;
};

inline constexpr DifferenceStep kDifferenceSteps[] = {
    {Step::kRadius, "radius", 105},
    {Step::kReal, "base-angle", 28},
    {Step::kReal, "thinness", 31},
    {Step::kValue, "profile", 32},
    {Step::kValue, "oil-profile", 178},
    {Step::kReal, "delta-angle", 29},
    {Step::kReal, "min-angle", 30},
    {Step::kReal, "rand-rad", 60},
    {Step::kReal, "factor", 59},
    {Step::kReal, "speckle-scale", 61},
    {Step::kReal, "scale-size", 62},
    {Step::kBuildDab, nullptr, kBuildDabControl},
    {Step::kReal, "spread", 95},
    {Step::kReal, "flow", 97},
    {Step::kReal, "min-flow", 98},
    {Step::kReal, "mouse-pressure", 99},
    {Step::kReal, "mouse-tilt", 100},
    {Step::kReal, "mouse-bearing", 101},
    {Step::kReal, "mouse-wheel", 102},
    {Step::kReal, "feature-size", 103},
    {Step::kReal, "damping", 104},
    {Step::kMethod, "pen-type", kMethodControl},
    {Step::kValue, "stroke-type", 58},
    {Step::kValue, "dab-type", 57},
    {Step::kValue, "brush-source", 107},
    {Step::kValue, "color-variability-type", 108},
    {Step::kValue, "clone-type", 78},
    {Step::kBit, "clone-flags", 79, 0x1},
    {Step::kBit, "clone-flags", 80, 0x2},
    {Step::kBit, "clone-flags", 81, 0x4},
    {Step::kBit, "behavior-flags", 46, 0x10},
    {Step::kBit, "behavior-flags", 45, 0x4},
    {Step::kBit, "behavior-flags", 39, 0x20},
    {Step::kReal, "grain", 1},
    {Step::kReal, "advance", 9},
    {Step::kReal, "min-advance", 10},
    {Step::kValue, "continuous-time-deposition", 109},
    {Step::kReal, "jitter", 8},
    {Step::kReal, "h-jitter", 35},
    {Step::kReal, "s-jitter", 36},
    {Step::kReal, "v-jitter", 34},
    {Step::kValue, "clone-sample", 18},
    {Step::kWhole, "njitter", 11},
    {Step::kReal, "resat", 12},
    {Step::kReal, "bleed", 13},
    {Step::kDryout, "resat-taper-dist", 44},
    {Step::kBit, "behavior-flags", 166, 0x200000},
    {Step::kBit, "behavior-flags", 84, 0x40},
    {Step::kReal, "opacity", 2},
    {Step::kValue, "pressure-radius", 38},
    {Step::kReal, "wet-fringe", 16},
    {Step::kReal, "contact-angle", 41},
    {Step::kReal, "bristle-scale", 42},
    {Step::kReal, "turn", 43},
    {Step::kWhole, "post-diffuse", 49},
    {Step::kReal, "direction-angle", 152},
    {Step::kReal, "direction-bleed", 153},
    {Step::kReal, "direction-color", 154},
    {Step::kReal, "direction-depth", 155},
    {Step::kReal, "direction-feature", 156},
    {Step::kReal, "direction-flow", 157},
    {Step::kReal, "direction-grain", 158},
    {Step::kReal, "direction-jitter", 159},
    {Step::kReal, "direction-opacity", 160},
    {Step::kReal, "direction-rank", 161},
    {Step::kReal, "direction-resaturation", 162},
    {Step::kReal, "direction-size", 163},
    {Step::kReal, "direction-volume", 164},
    {Step::kReal, "smoothing", 113},
    {Step::kReal, "depth", 112},
    {Step::kReal, "plow", 123},
    {Step::kWhole, "ncubicintermediates", 111},
    {Step::kValue, "z-drawing-type", 120},
    {Step::kValue, "z-drawing-mask", 119},
    {Step::kReal, "wetness", 142},
    {Step::kReal, "pickup", 143},
    {Step::kReal, "dry-rate", 144},
    {Step::kReal, "evaporation-threshold", 145},
    {Step::kReal, "diffusion-amount", 146},
    {Step::kReal, "capillary-factor", 147},
    {Step::kReal, "grain-soak-in", 148},
    {Step::kReal, "diffuse-direction-amount", 149},
    {Step::kValue, "diffuse-accurate", 150},
    {Step::kValue, "delayed-diffuse", 167},
    {Step::kReal, "boost", 175},
    {Step::kReal, "oil-load", 168},
    {Step::kReal, "oil-viscosity", 169},
    {Step::kReal, "oil-blend", 170},
    {Step::kReal, "oil-bristling", 171},
    {Step::kReal, "oil-clumpiness", 172},
    {Step::kReal, "oil-trailoff", 173},
    {Step::kReal, "oil-wetness", 174},
    {Step::kValue, "oil-dirty-mode", 177},
    {Step::kValue, "oil-subtractive", 176},
    {Step::kValue, "radius-animator", 19},
    {Step::kBit, "behavior-flags", 85, 0x8},
    {Step::kValue, "jitter-animator", 20},
    {Step::kBit, "behavior-flags", 86, 0x80},
    {Step::kWhole, "clone-jitter-amount", 14},
    {Step::kWhole, "clone-jitter-time-threshold", 15},
    {Step::kValue, "grain-animator", 21},
    {Step::kBit, "behavior-flags", 88, 0x200},
    {Step::kValue, "graduation-animator", 23},
    {Step::kBit, "behavior-flags", 89, 0x400},
    {Step::kValue, "opacity-animator", 22},
    {Step::kBit, "behavior-flags", 87, 0x100},
    {Step::kValue, "angle-animator", 24},
    {Step::kBit, "behavior-flags", 90, 0x800},
    {Step::kValue, "resat-animator", 47},
    {Step::kBit, "behavior-flags", 91, 0x1000},
    {Step::kValue, "bleed-animator", 48},
    {Step::kBit, "behavior-flags", 92, 0x2000},
    {Step::kValue, "feature-size-animator", 82},
    {Step::kBit, "behavior-flags", 93, 0x4000},
    {Step::kValue, "flow-animator", 83},
    {Step::kBit, "behavior-flags", 94, 0x8000},
    {Step::kValue, "depth-animator", 114},
    {Step::kBit, "behavior-flags", 115, 0x10000},
    {Step::kRank1, "rank1-animator", 52},
    {Step::kBit, "behavior-flags", 116, 0x20000},
    {Step::kValue, "rank2-animator", 53},
    {Step::kBit, "behavior-flags", 117, 0x40000},
    {Step::kValue, "rank3-animator", 54},
    {Step::kBit, "behavior-flags", 118, 0x80000},
    {Step::kBit, "behavior-flags", 179, 0x400000},
    {Step::kReal, "dm-fanness", 180},
    {Step::kReal, "dm-roundness", 181},
    {Step::kReal, "dm-profile", 182},
    {Step::kReal, "dm-length", 183},
    {Step::kReal, "dm-rigidity", 184},
    {Step::kReal, "dm-friction", 185},
    {Step::kReal, "dm-height_min", 186},
};

// The control that carries "min-radius-fraction" beside the radius.
inline constexpr int16_t kMinRadiusFractionControl = 106;

}  // namespace brush_settings
