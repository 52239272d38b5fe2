#include "brushes/definition/variant_differences.h"

#include <climits>
#include <cmath>

#include "brush_parameters.h"
#include "brushes/definition/record_fields.h"
#include "paint/brush_plugins.h"
#include "plugins/PluginEntry.h"

namespace {

enum class Step : uint8_t {
  kRadius,        // radius and min-radius-fraction together, to two controls
  kBuildDab,      // the dab is rebuilt after any of the steps before it
  kReal,          // a real as 16.16
  kWhole,         // an integer as 16.16
  kValue,         // a value as 16 bits
  kBit,           // one bit of a flag set as 0 or 1
  kMethod,
  kRank1,         // an expression source whose reference outside 1 to 11 counts as None
};

struct DifferenceStep {
  Step step;
  const char* attribute;
  int16_t control;
  uint32_t bit = 0;
};

constexpr DifferenceStep kSteps[] = {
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
    {Step::kReal, "resat-taper-dist", 44},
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

constexpr int16_t kMinRadiusFractionControl = 106;
constexpr int16_t kOpacityMethod = 2;
constexpr int16_t kFirstPluginMethodValue = 100;

// v × 65536 + 0.5 truncated toward zero, held to what 32 bits carry.
int32_t to_fixed(double v) {
  const double scaled = std::trunc(v * 65536.0 + 0.5);
  if (!(scaled > -2147483648.0)) return INT32_MIN;
  if (!(scaled < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

struct Comparison {
  const BrushVariantRecord& in_use;
  const BrushVariantRecord& reference;
  void* session;
  PutShortSetting put_short;
  PutFixedSetting put_fixed;
  PutTextRecord put_text;

  double mine(const char* attribute) const { return field_number(in_use, record_field(attribute)); }
  double theirs(const char* attribute) const { return field_number(reference, record_field(attribute)); }
  // Reals compare as single floats, so a NaN always differs.
  bool real_differs(const char* attribute) const {
    return !(static_cast<float>(mine(attribute)) == static_cast<float>(theirs(attribute)));
  }

  void method() const {
    const auto m = static_cast<int16_t>(mine("pen-type"));
    if (m < kFirstPluginMethodValue) {
      put_short(session, kMethodControl, m);
      return;
    }
    select_brush_plugin();
    if (!current_brush_plugin) {
      put_short(session, kMethodControl, kOpacityMethod);
      return;
    }
    put_text(session, kPluginMethodRecord, current_brush_plugin->identifier);
  }

  // True when the step called a writer.
  bool run(const DifferenceStep& s) const {
    switch (s.step) {
      case Step::kRadius:
        if (!real_differs("radius") && !real_differs("min-radius-fraction")) return false;
        put_fixed(session, s.control, to_fixed(mine("radius")));
        put_fixed(session, kMinRadiusFractionControl, to_fixed(mine("min-radius-fraction")));
        return true;
      case Step::kBuildDab: return false;
      case Step::kReal:
        if (!real_differs(s.attribute)) return false;
        put_fixed(session, s.control, to_fixed(mine(s.attribute)));
        return true;
      case Step::kWhole:
        if (mine(s.attribute) == theirs(s.attribute)) return false;
        put_fixed(session, s.control, static_cast<int32_t>(mine(s.attribute)) * 65536);
        return true;
      case Step::kValue:
        if (mine(s.attribute) == theirs(s.attribute)) return false;
        put_short(session, s.control, static_cast<int32_t>(static_cast<int64_t>(mine(s.attribute))));
        return true;
      case Step::kBit: {
        const bool set = (static_cast<uint32_t>(mine(s.attribute)) & s.bit) != 0;
        if (set == ((static_cast<uint32_t>(theirs(s.attribute)) & s.bit) != 0)) return false;
        put_short(session, s.control, set ? 1 : 0);
        return true;
      }
      case Step::kMethod:
        if (mine(s.attribute) == theirs(s.attribute)) return false;
        method();
        return true;
      case Step::kRank1: {
        double reference_value = theirs(s.attribute);
        if (reference_value < 1 || reference_value > 11) reference_value = 1;
        if (mine(s.attribute) == reference_value) return false;
        put_short(session, s.control, static_cast<int32_t>(mine(s.attribute)));
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void record_differences(const BrushVariantRecord& in_use, void* session, const BrushVariantRecord& reference,
                        PutShortSetting put_short, PutFixedSetting put_fixed, PutTextRecord put_text) {
  const Comparison c{in_use, reference, session, put_short, put_fixed, put_text};
  bool shaping = true;  // the steps before the rebuild setting shape the dab
  bool dab_changed = false;
  for (const DifferenceStep& s : kSteps) {
    if (s.step == Step::kBuildDab) {
      if (dab_changed) put_short(session, s.control, 0);
      shaping = false;
      continue;
    }
    if (c.run(s) && shaping) dab_changed = true;
  }
}
