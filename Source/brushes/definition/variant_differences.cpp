/*
 * A fixed table of steps drives the comparison: each step names an attribute and a control, and
 * Comparison::run reads both records, decides whether they differ and calls the matching writer
 * with the value in use. Its result tells record_differences whether something was written, which
 * decides whether the dab rebuild setting is sent. A plug-in method also relies on the shared
 * current_brush_plugin, which is selected before it is read.
 */
#include "brushes/definition/variant_differences.h"

#include <climits>
#include <cmath>

#include "brush_parameters.h"
#include "brushes/definition/brush_control_settings_table.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/well_dryout.h"
#include "paint/brush_plugins.h"
#include "plugins/PluginEntry.h"

namespace {

using brush_settings::DifferenceStep;
using brush_settings::kDifferenceSteps;
using brush_settings::kMinRadiusFractionControl;
using brush_settings::Step;

constexpr int16_t kOpacityMethod = 2;
constexpr int16_t kFirstPluginMethodValue = 100;

// v × 65536 + 0.5 truncated toward zero, held to what 32 bits carry.
int32_t to_fixed(double v) {
  // For example, 0.1 scales to 6553.6 and becomes 6554.
  const double scaled = std::trunc(v * 65536.0 + 0.5);
  // The negated comparison also catches NaN, which gives INT32_MIN rather than an undefined
  // conversion.
  if (!(scaled > -2147483648.0)) return INT32_MIN;
  if (!(scaled < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

// The records are held by reference, so both must outlive the comparison.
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

  // Method values below 100 go out as plain numbers. From 100 up the plug-in's identifier is
  // written instead, and if selecting leaves no current plug-in, method 2 takes its place.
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
        // The two radius settings travel as a pair: a change in either sends both.
        if (!real_differs("radius") && !real_differs("min-radius-fraction")) return false;
        put_fixed(session, s.control, to_fixed(mine("radius")));
        put_fixed(session, kMinRadiusFractionControl, to_fixed(mine("min-radius-fraction")));
        return true;
      // record_differences handles this step itself, because it depends on the outcome of the
      // earlier ones.
      case Step::kBuildDab: return false;
      case Step::kReal:
        if (!real_differs(s.attribute)) return false;
        put_fixed(session, s.control, to_fixed(mine(s.attribute)));
        return true;
      case Step::kWhole:
        if (mine(s.attribute) == theirs(s.attribute)) return false;
        // A whole number becomes 16.16 by scaling alone: 3 is sent as 196608.
        put_fixed(session, s.control, static_cast<int32_t>(mine(s.attribute)) * 65536);
        return true;
      case Step::kValue:
        if (mine(s.attribute) == theirs(s.attribute)) return false;
        put_short(session, s.control, static_cast<int32_t>(static_cast<int64_t>(mine(s.attribute))));
        return true;
      case Step::kBit: {
        // Comparing just the masked bit keeps other flags in the same field from counting as a
        // difference here.
        const bool set = (static_cast<uint32_t>(mine(s.attribute)) & s.bit) != 0;
        if (set == ((static_cast<uint32_t>(theirs(s.attribute)) & s.bit) != 0)) return false;
        put_short(session, s.control, set ? 1 : 0);
        return true;
      }
      case Step::kMethod:
        if (mine(s.attribute) == theirs(s.attribute)) return false;
        method();
        return true;
      case Step::kDryout:
        // Recorded as the slider records it, so that playback gives the taper's on/off too.
        if (dryout_value(in_use) == dryout_value(reference)) return false;
        // dryout_value already returns a value scaled by 65536, so to_fixed must not be applied
        // again.
        put_fixed(session, s.control, dryout_value(in_use));
        return true;
      case Step::kRank1: {
        double reference_value = theirs(s.attribute);
        // A reference outside 1 to 11 counts as 1, so a stored 0 against a 1 in use writes
        // nothing. The value in use is not adjusted.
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
  for (const DifferenceStep& s : kDifferenceSteps) {
    if (s.step == Step::kBuildDab) {
      // One rebuild is sent after all the shaping settings, and none if they were all equal.
      if (dab_changed) put_short(session, s.control, 0);
      shaping = false;
      continue;
    }
    // run must stay on the left of the &&: it does the writing, and the steps after the rebuild
    // would otherwise be skipped.
    if (c.run(s) && shaping) dab_changed = true;
  }
}
