/*
 * Describes the fields of a BrushVariantRecord in one table and drives the generic work on records
 * from it: lookup by name, reading as a number, comparing, sanitising and filling with defaults.
 * Each row gives a field's name, kind, byte offset, range and fallback, and the functions switch
 * on the kind to pick the type that load and store copy at that offset. A field without a row is
 * therefore neither compared nor sanitised, and a row whose kind does not fit its member reads or
 * writes the wrong bytes.
 */
#include "brush_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

using K = BrushParameterKind;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The kind is written by hand and not checked against the member's type: K::kInt16 on a 32-bit
// member would touch only two of its bytes. The offset is narrowed to 16 bits, so described
// members must start below 65536.
#define BP(text, member, kind, en, lo, hi, def) \
  BrushParameter{text, kind, static_cast<uint16_t>(offsetof(BrushVariantRecord, member)), en, lo, hi, def}
// A float row is never an enumeration, so finite values outside the range go to the nearest bound.
#define BPF(text, member, lo, hi, def) BP(text, member, K::kFloat, false, lo, hi, def)
// A bool takes one byte in the record, and its only valid values are 0 and 1.
#define BPB(text, member, def) BP(text, member, K::kBool, false, 0, 1, def)
// These rows are enumerations in a signed byte, so a value outside the range goes back to the
// default and not to the nearest bound.
#define BPX(text, member, lo, hi, def) BP(text, member, K::kInt8, true, lo, hi, def)

// The largest 32-bit unsigned value, which a double holds exactly. A kUInt32 field with this upper
// bound and a lower bound of 0 accepts every value.
constexpr double kU32 = 4294967295.0;

// The meaning of the range depends on the kind. For kText the maximum is the size of the whole
// field including its length byte, so 64 leaves room for 63 characters; for kBytes it is the
// number of bytes. For kAngle the range is a full period whose upper end counts as the lower one.
// Each numeric fallback lies inside its own range, so a default record passes
// sanitise_brush_record unchanged.
const std::array kParameters = {
    BP("version-number", version_number, K::kInt16, false, 0, 32767, 10),
    BP("reserved-word", reserved_word, K::kInt16, false, -32768, 32767, 0),
    BP("variant-name", variant_name, K::kText, false, 0, 64, 0),
    BP("dab-type", dab_type, K::kInt32, true, 0, 26, 0),
    BP("dab-flags", dab_flags, K::kUInt32, false, 0, 0x7F, 0),
    BP("brush-source", brush_source, K::kInt16, true, 0, 5, 0),
    BP("stroke-type", stroke_type, K::kInt16, true, 0, 32767, 0),
    BP("pen-type", pen_type, K::kInt16, true, 1, 32767, 2),
    BP("liquid-ink-type", liquid_ink_type, K::kInt16, true, 0, 9, 0),
    BP("behavior-flags", behavior_flags, K::kUInt32, false, 0, kU32, 0),
    BP("pen-control-flags", pen_control_flags, K::kUInt32, false, 0, kU32, 0),
    BPF("radius", radius, 0.5, 2000.0, 10.0),
    BPF("min-radius-fraction", min_radius_fraction, 0.0, 1.0, 1.0),
    BPF("radius-log", radius_log, 1.01, 2.0, 1.1),
    BP("base-angle", base_angle, K::kAngle, false, 0.0, kTwoPi, 0.0),
    BPF("delta-angle", delta_angle, 0.0, kPi, 0.0),
    BPF("min-angle", min_angle, 0.0, kPi, 0.0),
    BPF("thinness", thinness, 0.01, 1.0, 1.0),
    BPF("min-x-squeeze", min_x_squeeze, 0.01, 1.0, 1.0),
    BPF("min-y-squeeze", min_y_squeeze, 0.01, 1.0, 1.0),
    BPF("max-x-squeeze", max_x_squeeze, 0.01, 1.0, 1.0),
    BPF("max-y-squeeze", max_y_squeeze, 0.01, 1.0, 1.0),
    BPF("squeeze-log", squeeze_log, 1.0, 10.0, 2.0),
    BPF("transition-start", transition_start, 0.0, 1.571, 0.0),
    BPF("transition-finish", transition_finish, 0.0, 1.571, 1.571),
    BPF("spread", spread, 0.0, 1.0, 0.3),
    BPF("feature-size", feature_size, 0.0, 1.0, 0.5),
    BPF("min-feature-size", min_feature_size, 0.0, 1.0, 0.0),
    BPB("use-feature-map", use_feature_map, 0),
    BPF("min-feature-map", min_feature_map, 0.0, 1000.0, 0.0),
    BPF("max-feature-map", max_feature_map, 0.0, 1000.0, 20.0),
    BPF("min-feature-rad", min_feature_rad, 0.0, 2000.0, 1.0),
    BPF("max-feature-rad", max_feature_rad, 0.0, 2000.0, 100.0),
    BP("profile", profile, K::kInt32, true, 1, 13, 8),
    BP("oil-profile", oil_profile, K::kInt32, true, 1, 13, 8),
    BPF("wet-fringe", wet_fringe, 0.0, 1.0, 0.0),
    BPF("factor", factor, 0.0, 1.0, 0.5),
    BPF("rand-rad", rand_rad, 0.0, 1.0, 0.0),
    BPF("speckle-scale", speckle_scale, 1.0, 10.0, 1.0),
    BPF("scale-size", scale_size, 0.0, 1.0, 1.0),
    BPF("bristle-fraction", bristle_fraction, 0.0, 1.0, 1.0),
    BPF("random-size", random_size, 0.0, 1.0, 0.0),
    BPF("bristle-random-size", bristle_random_size, 0.0, 1.0, 0.0),
    BPF("opacity", opacity, 0.0, 1.0, 1.0),
    BPF("grain", grain, 0.0, 1.0, 1.0),
    BPF("min-grain", min_grain, 0.0, 1.0, 0.0),
    BPF("max-grain", max_grain, 0.0, 1.0, 1.0),
    BP("z-drawing-type", z_drawing_type, K::kInt16, true, 0, 5, 0),
    BP("z-drawing-mask", z_drawing_mask, K::kUInt16, false, 0, 15, 1),
    BPF("depth", depth, 0.0, 3.0, 0.0),
    BPF("smoothing", smoothing, 0.0, 1.0, 0.5),
    BPF("plow", plow, 0.0, 1.0, 0.0),
    BPB("wet", wet, 0),
    BPB("diffuse-accurate", diffuse_accurate, 1),
    BP("post-diffuse", post_diffuse, K::kInt16, false, 0, 20, 0),
    BPF("smoothness", smoothness, 0.0, 2.0, 0.0),
    BPF("volume", volume, 0.0, 10.0, 1.0),
    BPF("min-volume", min_volume, 0.0, 1.0, 0.0),
    BPF("random-volume", random_volume, 0.0, 1.0, 0.0),
    BPF("bristle-random-volume", bristle_random_volume, 0.0, 1.0, 0.0),
    BPF("wetness", wetness, 0.0, 1000.0, 38.0),
    BPF("pickup", pickup, 0.0, 1.0, 0.0),
    BPF("dry-rate", dry_rate, 0.0, 1.0, 0.03),
    BPF("evaporation-threshold", evaporation_threshold, 0.0, 1.0, 0.53),
    BPF("diffusion-amount", diffusion_amount, 0.0, 1.0, 0.87),
    BPF("capillary-factor", capillary_factor, 0.0, 0.1, 0.005),
    BPF("grain-soak-in", grain_soak_in, 0.0, 1.0, 0.0),
    BP("diffuse-direction", diffuse_direction, K::kAngle, false, 0.0, kTwoPi, 4.712389),
    BPF("diffuse-direction-amount", diffuse_direction_amount, 0.0, 1.0, 0.0),
    BPB("delayed-diffuse", delayed_diffuse, 1),
    BPF("oil-load", oil_load, 0.0, 1.0, 0.35),
    BPF("oil-viscosity", oil_viscosity, 0.0, 1.0, 0.2),
    BPF("oil-blend", oil_blend, 0.0, 1.0, 0.25),
    BPF("oil-bristling", oil_bristling, 0.0, 1.0, 1.0),
    BPF("oil-clumpiness", oil_clumpiness, 0.0, 1.0, 0.25),
    BPF("oil-wetness", oil_wetness, 0.0, 1.0, 0.5),
    BPF("oil-trailoff", oil_trailoff, 0.0, 1.0, 0.5),
    BPB("oil-subtractive", oil_subtractive, 0),
    BPB("oil-dirty-mode", oil_dirty_mode, 0),
    BPF("boost", boost, 0.0, 1000.0, 0.0),
    BPF("advance", advance, 0.01, 2.0, 0.1),
    BPF("min-advance", min_advance, 0.1, 20.0, 0.1),
    BPF("direction", direction, -1.0e6, 1.0e6, 0.0),
    BPB("continuous-time-deposition", continuous_time_deposition, 0),
    BPF("flow", flow, 0.0, 1200.0, 1.0),
    BPF("min-flow", min_flow, 0.0, 1.0, 0.0),
    BPF("jitter", jitter, 0.0, 4.0, 0.0),
    BPF("damping", damping, 0.0, 1.0, 0.0),
    BP("ncubicintermediates", ncubicintermediates, K::kInt16, false, 0, 30, 0),
    BP("njitter", njitter, K::kInt16, false, 1, 30, 1),
    BPB("jitter-strokes", jitter_strokes, 0),
    BPB("pressure-radius", pressure_radius, 0),
    BPF("contact-angle", contact_angle, 0.0, kPi, 0.0),
    BPF("bristle-scale", bristle_scale, 0.0, 25.0, 1.0),
    BPF("turn", turn, 0.0, 2.0, 1.0),
    BP("color-variability-type", color_variability_type, K::kInt16, true, 0, 3, 0),
    BPF("h-jitter", h_jitter, 0.0, 0.5, 0.0),
    BPF("s-jitter", s_jitter, 0.0, 0.5, 0.0),
    BPF("v-jitter", v_jitter, 0.0, 0.5, 0.0),
    BP("foreground-color", foreground_color, K::kUInt32, false, 0, 0xFFFFFF, 0),
    BP("background-color", background_color, K::kUInt32, false, 0, 0xFFFFFF, 0xFFFFFF),
    BPB("clone-sample", clone_sample, 0),
    BP("clone-jitter-amount", clone_jitter_amount, K::kInt16, false, 0, 50, 0),
    BP("clone-jitter-time-threshold", clone_jitter_time_threshold, K::kInt16, false, 0, 15, 0),
    BP("clone-type", clone_type, K::kUInt8, true, 0, 8, 1),
    BP("clone-flags", clone_flags, K::kUInt8, false, 0, 7, 0),
    BPF("resat", resat, 0.0, 1.0, 1.0),
    BPF("bleed", bleed, 0.0, 1.0, 0.0),
    BPF("resat-taper-dist", resat_taper_dist, 0.0, 1.0e9, 10.0),  // pixels: e to the dryout, which is not limited
    BPB("tapering-resat", tapering_resat, 0),
    BPX("radius-animator", radius_animator, 1, 11, 1),
    BPX("angle-animator", angle_animator, 1, 11, 1),
    BPX("feature-size-animator", feature_size_animator, 1, 11, 1),
    BPX("flow-animator", flow_animator, 1, 11, 1),
    BPX("jitter-animator", jitter_animator, 1, 11, 1),
    BPX("opacity-animator", opacity_animator, 1, 11, 1),
    BPX("grain-animator", grain_animator, 1, 11, 1),
    BPX("graduation-animator", graduation_animator, 1, 11, 1),
    BPX("bleed-animator", bleed_animator, 1, 11, 1),
    BPX("resat-animator", resat_animator, 1, 11, 1),
    BPX("depth-animator", depth_animator, 1, 11, 1),
    BPX("rank1-animator", rank1_animator, 1, 11, 1),
    BPX("rank2-animator", rank2_animator, 1, 11, 1),
    BPX("rank3-animator", rank3_animator, 1, 11, 1),
    BPX("volume-animator", volume_animator, 1, 11, 1),
    BPF("mouse-pressure", mouse_pressure, 0.0, 1.0, 1.0),
    BPF("mouse-tilt", mouse_tilt, 0.0, 1.0, 0.0),
    BPF("mouse-bearing", mouse_bearing, 0.0, 1.0, 0.0),
    BPF("mouse-wheel", mouse_wheel, 0.0, 1.0, 0.0),
    BPF("velocity-bias", velocity_bias, -10.0, 10.0, 1.0),
    BP("pf-identifier", pf_identifier, K::kText, false, 0, 32, 0),
    BP("pf-res-type", pf_res_type, K::kUInt32, false, 0, kU32, 0),
    BP("pf-private-data", pf_private_data, K::kBytes, false, 0, 44, 0),
    BP("identifier", identifier, K::kText, false, 0, 32, 0),
    BP("res-type", res_type, K::kUInt32, false, 0, kU32, 0),
    BP("private-data", private_data, K::kBytes, false, 0, 44, 0),
    BP("brush-control-flags", brush_control_flags, K::kUInt32, false, 0, kU32, 0),
    BP("brush-control-flags2", brush_control_flags2, K::kUInt32, false, 0, kU32, 0),
    BPF("dm-fanness", dm_fanness, 0.01, 1.0, 0.1),
    BPF("dm-roundness", dm_roundness, 0.01, 1.0, 1.0),
    BPF("dm-profile", dm_profile, 0.01, 1.0, 1.0),
    BPF("dm-length", dm_length, 0.01, 10.0, 3.0),
    BPF("dm-rigidity", dm_rigidity, 0.01, 1.0, 0.5),
    BPF("dm-friction", dm_friction, 0.01, 1.0, 0.5),
    BPF("dm-height_min", dm_height_min, 0.01, 1.0, 0.5),
    BPF("direction-angle", direction_angle, 0.0, 1.0, 0.0),
    BPF("direction-bleed", direction_bleed, 0.0, 1.0, 0.0),
    BPF("direction-color", direction_color, 0.0, 1.0, 0.0),
    BPF("direction-depth", direction_depth, 0.0, 1.0, 0.0),
    BPF("direction-feature", direction_feature, 0.0, 1.0, 0.0),
    BPF("direction-flow", direction_flow, 0.0, 1.0, 0.0),
    BPF("direction-grain", direction_grain, 0.0, 1.0, 0.0),
    BPF("direction-jitter", direction_jitter, 0.0, 1.0, 0.0),
    BPF("direction-opacity", direction_opacity, 0.0, 1.0, 0.0),
    BPF("direction-rank", direction_rank, 0.0, 1.0, 0.0),
    BPF("direction-resaturation", direction_resaturation, 0.0, 1.0, 0.0),
    BPF("direction-size", direction_size, 0.0, 1.0, 0.0),
    BPF("direction-volume", direction_volume, 0.0, 1.0, 0.0),
    BP("substitution-table", substitution_table, K::kInt16, false, -32768, 32767, -1),
    BP("substitution-index", substitution_index, K::kInt16, false, -32768, 32767, -1),
};

#undef BP
#undef BPF
#undef BPB
#undef BPX

// Copies the bytes out, so no alignment is needed at the offset. T must be the type the field is
// stored as, because nothing here checks it.
template <typename T>
T load(const BrushVariantRecord& r, uint16_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
  return v;
}

// T decides how many bytes are written. Callers name it explicitly, since a double passed without
// it would write eight bytes over the neighbouring fields.
template <typename T>
void store(BrushVariantRecord& r, uint16_t offset, T v) {
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, &v, sizeof v);
}

// An integer field brought into range; returns whether it changed.
template <typename T>
bool fix_integer(BrushVariantRecord& r, const BrushParameter& p) {
  const T v = load<T>(r, p.offset);
  // A double represents each integer of up to 32 bits exactly, so one comparison serves both
  // signed and unsigned fields.
  const double d = static_cast<double>(v);
  if (d >= p.min && d <= p.max) return false;
  // The nearest bound makes sense for a quantity but not for a code, where it would select an
  // unrelated choice. An njitter of 45 becomes 30, while a profile of 20 becomes its fallback 8
  // and not 13.
  double fixed = p.enumeration ? p.fallback : (d < p.min ? p.min : p.max);
  store<T>(r, p.offset, static_cast<T>(fixed));
  return true;
}

// Replaces non-finite values, wraps angles and clamps the rest; returns whether the stored bits
// changed.
bool fix_float(BrushVariantRecord& r, const BrushParameter& p) {
  const float v = load<float>(r, p.offset);
  float fixed = v;
  // This test comes first because NaN compares false with both bounds and would pass the clamps,
  // and fmod of an infinity gives NaN.
  if (!std::isfinite(v)) {
    fixed = static_cast<float>(p.fallback);
  } else if (p.kind == K::kAngle) {
    const double span = p.max - p.min;
    // Wraps by whole turns instead of clamping, so the direction is kept: a base angle of -1.5
    // becomes about 4.783. fmod keeps the sign of its first argument, which is why a negative
    // remainder gets one span added.
    double a = std::fmod(static_cast<double>(v) - p.min, span);
    if (a < 0) a += span;
    fixed = static_cast<float>(a + p.min);
    // Rounding to float can land on the upper end: -1e-9 plus a full turn rounds to the float
    // nearest two pi. That is the same direction as the minimum, so the minimum is stored and the
    // range stays half open.
    if (fixed >= static_cast<float>(p.max)) fixed = static_cast<float>(p.min);
  } else if (v < static_cast<float>(p.min)) {
    // Bounds compare in float, so that a sanitised record stays unchanged by a second pass.
    fixed = static_cast<float>(p.min);
  } else if (v > static_cast<float>(p.max)) {
    fixed = static_cast<float>(p.max);
  }
  // Compares bits, not values. An angle of -0.0 comes out of the wrapping as 0.0 and counts as a
  // change, while -0.0 in a plain float field with minimum 0 is left as it is.
  if (std::memcmp(&fixed, &v, sizeof v) == 0) return false;
  store<float>(r, p.offset, fixed);
  return true;
}

}  // namespace

// The view refers to the static table, so it and pointers into it stay valid while the program
// runs.
std::span<const BrushParameter> brush_parameters() { return kParameters; }

// Searches the table from the start for an exact, case-sensitive match, including the underscore
// in "dm-height_min". Returns null for an unknown name.
const BrushParameter* find_brush_parameter(std::string_view name) {
  for (const BrushParameter& p : kParameters)
    if (p.name == name) return &p;
  return nullptr;
}

// Compares field by field through the table, not the records as raw memory, so padding and unused
// text bytes cannot make equal brushes differ. The first difference ends the walk.
bool BrushVariantRecord::Differs(const BrushVariantRecord& other) const {
  constexpr double kFloatTolerance = 0.00001;
  const auto* a = reinterpret_cast<const uint8_t*>(this);
  const auto* b = reinterpret_cast<const uint8_t*>(&other);
  for (const BrushParameter& p : brush_parameters()) {
    switch (p.kind) {
      case K::kFloat:
      case K::kAngle:
        // The tolerance is absolute, whatever the size of the field: 0.5 and 0.500005 count as
        // equal, 0.5 and 0.5001 do not.
        if (std::fabs(brush_parameter_value(*this, p) - brush_parameter_value(other, p)) > kFloatTolerance) return true;
        break;
      case K::kText: {
        // A length byte never reaches past its own field.
        const size_t n = std::min<size_t>(a[p.offset], static_cast<size_t>(p.max) - 1);
        // The lengths are compared first, so n characters are looked at only when both records
        // agree on the length. Characters beyond it are leftovers and ignored. In a 64-byte field
        // a length byte of 200 still compares only 63 characters.
        if (a[p.offset] != b[p.offset] || std::memcmp(a + p.offset + 1, b + p.offset + 1, n) != 0) return true;
        break;
      }
      case K::kBytes:
        // Raw bytes carry no length, so the whole field counts.
        if (std::memcmp(a + p.offset, b + p.offset, static_cast<size_t>(p.max)) != 0) return true;
        break;
      default:
        // Integers and bools must match exactly; a double holds each of them without loss.
        if (brush_parameter_value(*this, p) != brush_parameter_value(other, p)) return true;
        break;
    }
  }
  return false;
}

// Reads a numeric field as a double. Text and byte fields have no numeric value and give 0.0, so a
// caller must look at the kind first, as Differs does, or two different names would seem equal. A
// bool gives its raw byte, which can exceed 1 before sanitising.
double brush_parameter_value(const BrushVariantRecord& r, const BrushParameter& p) {
  switch (p.kind) {
    case K::kFloat:
    case K::kAngle: return load<float>(r, p.offset);
    case K::kBool:
    case K::kUInt8: return load<uint8_t>(r, p.offset);
    case K::kInt8: return load<int8_t>(r, p.offset);
    case K::kInt16: return load<int16_t>(r, p.offset);
    case K::kUInt16: return load<uint16_t>(r, p.offset);
    case K::kInt32: return load<int32_t>(r, p.offset);
    case K::kUInt32: return load<uint32_t>(r, p.offset);
    case K::kText:
    case K::kBytes: return 0.0;
  }
  return 0.0;
}

// Brings each described field into its range in place and returns how many fields changed. Each
// repaired value is itself acceptable, so a second pass returns 0. Fields are handled one by one;
// no relation between two of them, such as a minimum and its maximum, is checked.
int32_t sanitise_brush_record(BrushVariantRecord& r) {
  int32_t changed = 0;
  for (const BrushParameter& p : kParameters) {
    bool c = false;
    switch (p.kind) {
      case K::kFloat:
      case K::kAngle: c = fix_float(r, p); break;
      case K::kBool: {
        const uint8_t v = load<uint8_t>(r, p.offset);
        // Any byte above 1 becomes 1, so a field that counted as true stays true.
        c = v > 1;
        if (c) store<uint8_t>(r, p.offset, 1);
        break;
      }
      case K::kInt8: c = fix_integer<int8_t>(r, p); break;
      case K::kUInt8: c = fix_integer<uint8_t>(r, p); break;
      case K::kInt16: c = fix_integer<int16_t>(r, p); break;
      case K::kUInt16: c = fix_integer<uint16_t>(r, p); break;
      case K::kInt32: c = fix_integer<int32_t>(r, p); break;
      case K::kUInt32: c = fix_integer<uint32_t>(r, p); break;
      case K::kText: {
        const uint8_t length = load<uint8_t>(r, p.offset);
        // One byte of the field is the length itself, so a 32-byte field holds at most 31
        // characters. Only the length is cut back; the characters stay as they are.
        const auto capacity = static_cast<uint8_t>(p.max - 1);
        c = length > capacity;
        if (c) store<uint8_t>(r, p.offset, capacity);
        break;
      }
      // Private data has no range to check and passes through untouched.
      case K::kBytes: break;
    }
    changed += c ? 1 : 0;
  }
  return changed;
}

// Builds a record from the table's fallbacks, so a new row brings its own default with it.
BrushVariantRecord default_brush_record() {
  BrushVariantRecord r;
  // Zeroing first gives padding and undescribed fields a fixed content, and it is what makes text
  // fields empty and byte fields zero, since the loop below skips both kinds.
  std::memset(&r, 0, sizeof r);
  for (const BrushParameter& p : kParameters) {
    switch (p.kind) {
      case K::kFloat:
      // The fallback is a double and is narrowed to the field's own type before it is stored, so
      // 4.712389 becomes the nearest float.
      case K::kAngle: store<float>(r, p.offset, static_cast<float>(p.fallback)); break;
      case K::kBool:
      case K::kUInt8: store<uint8_t>(r, p.offset, static_cast<uint8_t>(p.fallback)); break;
      case K::kInt8: store<int8_t>(r, p.offset, static_cast<int8_t>(p.fallback)); break;
      case K::kInt16: store<int16_t>(r, p.offset, static_cast<int16_t>(p.fallback)); break;
      case K::kUInt16: store<uint16_t>(r, p.offset, static_cast<uint16_t>(p.fallback)); break;
      case K::kInt32: store<int32_t>(r, p.offset, static_cast<int32_t>(p.fallback)); break;
      case K::kUInt32: store<uint32_t>(r, p.offset, static_cast<uint32_t>(p.fallback)); break;
      case K::kText:
      case K::kBytes: break;
    }
  }
  return r;
}
