/*
 * Builds a brush record with fixed, recognisable values for tests that write a definition and read
 * it back. The record starts zeroed, gets its name as a counted string and then its fields by
 * plain assignment. It is returned by value, so a test can alter its copy without affecting
 * another's.
 */
#include "brush_files_fixture.h"

#include <cstring>

namespace brushtest {

namespace {

// Stores a length byte followed by the characters, without a terminating zero: "Sample" becomes 6
// and six letters. The name may have at most 255 bytes and must fit the field together with its
// length byte.
void set_name(uint8_t* field, const char* name) {
  const size_t n = std::strlen(name);
  field[0] = static_cast<uint8_t>(n);
  std::memcpy(field + 1, name, n);
}

}  // namespace

// Values a definition writes without loss: reals that its formats keep, angles in whole degrees,
// named enumerations and flags.
BrushVariantRecord sample_record(const char* name) {
  // Zeroed first, so the bytes of the name field behind the text are 0 whatever the length of the
  // name.
  BrushVariantRecord r{};
  r.version_number = 10;
  set_name(r.variant_name, name);
  r.dab_type = 2;
  r.dab_flags = 0x22;
  r.brush_source = 3;
  r.stroke_type = 1;
  r.pen_type = 3;
  r.liquid_ink_type = 4;
  // Three separate bits, 0x200000, 0x40 and 0x1, so that losing one of them changes the value.
  r.behavior_flags = 0x200041;
  r.pen_control_flags = 0x2;
  r.radius = 12.5f;
  r.min_radius_fraction = 0.25f;
  r.radius_log = 1.05f;
  // A quarter turn, 90 degrees; delta_angle is 45 and diffuse_direction further down is 180.
  r.base_angle = 0.5f * 3.1415927f;
  r.delta_angle = 0.25f * 3.1415927f;
  r.min_angle = 0.0f;
  // Fractions such as 0.75 and 0.625 are sums of powers of two, which a float holds exactly.
  r.thinness = 0.75f;
  r.min_x_squeeze = 0.5f;
  r.min_y_squeeze = 0.625f;
  r.max_x_squeeze = 1.0f;
  r.max_y_squeeze = 0.875f;
  r.squeeze_log = 2.0f;
  r.transition_start = 0.125f;
  r.transition_finish = 1.5f;
  r.spread = 0.5f;
  r.feature_size = 2.5f;
  r.min_feature_size = 0.375f;
  r.use_feature_map = 1;
  r.min_feature_map = 0.25f;
  r.max_feature_map = 20.0f;
  r.min_feature_rad = 1.0f;
  r.max_feature_rad = 100.0f;
  r.profile = 7;
  r.oil_profile = 12;
  r.wet_fringe = 0.125f;
  r.factor = 0.25f;
  r.rand_rad = 0.5f;
  r.speckle_scale = 5.5f;
  r.scale_size = 0.75f;
  r.bristle_fraction = 0.375f;
  r.random_size = 0.25f;
  r.bristle_random_size = 0.625f;
  r.opacity = 0.875f;
  r.grain = 0.625f;
  r.min_grain = 0.125f;
  r.max_grain = 0.75f;
  r.z_drawing_type = 2;
  r.z_drawing_mask = 0x5;
  r.depth = 1.5f;
  r.smoothing = 0.5f;
  r.plow = 0.25f;
  r.wet = 1;
  r.diffuse_accurate = 0;
  r.post_diffuse = 3;
  r.smoothness = 1.375f;
  r.volume = 1.25f;
  r.min_volume = 0.5f;
  r.random_volume = 0.25f;
  r.bristle_random_volume = 0.5f;
  r.wetness = 42.5f;
  r.pickup = 0.125f;
  // This rate and the next three values have no exact binary form, so they survive a round trip
  // only if the text has enough digits to give the same float again.
  r.dry_rate = 0.03f;
  r.evaporation_threshold = 0.53f;
  r.diffusion_amount = 0.87f;
  r.capillary_factor = 0.005f;
  r.grain_soak_in = 0.25f;
  r.diffuse_direction = 3.1415927f;
  r.diffuse_direction_amount = 0.375f;
  r.delayed_diffuse = 1;
  r.oil_load = 0.5f;
  r.oil_viscosity = 0.25f;
  r.oil_blend = 0.125f;
  r.oil_bristling = 0.75f;
  r.oil_clumpiness = 0.375f;
  r.oil_wetness = 0.625f;
  r.oil_trailoff = 0.875f;
  // Differs from oil_dirty_mode, so exchanging the two flags would show.
  r.oil_subtractive = 0;
  r.oil_dirty_mode = 1;
  r.boost = 1.5f;
  r.advance = 0.125f;
  r.min_advance = 1.5f;
  r.direction = 0.0f;
  r.continuous_time_deposition = 1;
  r.flow = 400.0f;
  r.min_flow = 0.5f;
  r.jitter = 0.25f;
  r.damping = 0.5f;
  r.ncubicintermediates = 3;
  r.njitter = 5;
  r.jitter_strokes = 1;
  r.pressure_radius = 1;
  r.contact_angle = 45.5f;
  r.bristle_scale = 1.25f;
  r.turn = 0.75f;
  r.color_variability_type = 1;
  r.h_jitter = 0.125f;
  r.s_jitter = 0.25f;
  r.v_jitter = 0.375f;
  // The three colour bytes differ from each other here and in the background, so a swapped channel
  // changes the value.
  r.foreground_color = 0x00FF8000u;
  r.background_color = 0x0010A0F0u;
  r.clone_sample = 1;
  r.clone_jitter_amount = 4;
  r.clone_jitter_time_threshold = 2;
  r.clone_type = 6;
  r.clone_flags = 0x5;
  r.resat = 0.875f;
  r.bleed = 0.125f;
  r.resat_taper_dist = 10.5f;
  r.tapering_resat = 1;
  // Fifteen animators share the numbers 1 to 11, so 4 to 7 occur twice: 4, for example, is both
  // radius and rank1.
  r.radius_animator = 4;
  r.angle_animator = 3;
  r.feature_size_animator = 5;
  r.flow_animator = 6;
  r.jitter_animator = 7;
  r.opacity_animator = 8;
  r.grain_animator = 9;
  r.graduation_animator = 10;
  r.bleed_animator = 11;
  r.resat_animator = 2;
  r.depth_animator = 1;
  r.rank1_animator = 4;
  r.rank2_animator = 5;
  r.rank3_animator = 6;
  r.volume_animator = 7;
  r.mouse_pressure = 1.0f;
  r.mouse_tilt = 0.25f;
  r.mouse_bearing = 0.5f;
  r.mouse_wheel = 0.75f;
  r.velocity_bias = 1.25f;
  // Bits 31, 14 and 0. With the top bit set, the value does not fit a signed 32-bit integer.
  r.brush_control_flags = 0x80004001u;
  r.brush_control_flags2 = 0x40200200u;
  r.dm_fanness = 0.125f;
  r.dm_roundness = 0.875f;
  r.dm_profile = 0.75f;
  r.dm_length = 3.5f;
  r.dm_rigidity = 0.25f;
  r.dm_friction = 0.625f;
  r.dm_height_min = 0.375f;
  // The thirteen direction values are all different, first eighths up to 1.0 and then odd
  // sixteenths, so a value stored under the wrong name is noticed.
  r.direction_angle = 0.125f;
  r.direction_bleed = 0.25f;
  r.direction_color = 0.375f;
  r.direction_depth = 0.5f;
  r.direction_feature = 0.625f;
  r.direction_flow = 0.75f;
  r.direction_grain = 0.875f;
  r.direction_jitter = 1.0f;
  r.direction_opacity = 0.0625f;
  r.direction_rank = 0.1875f;
  r.direction_resaturation = 0.3125f;
  r.direction_size = 0.4375f;
  r.direction_volume = 0.5625f;
  r.substitution_table = 7;
  r.substitution_index = 12;
  return r;
}

}  // namespace brushtest
