// What a dab's values take from the brush and the pen (its late values, angle and opacity),
// read both where a stroke settles what stays the same for all its dabs and in every form of
// the dab's chain (dab_chain_body.h). A wider form's file reads this after it switches to its
// instruction set, so that these inline into its chain (and the expressions it hands them into
// these); so the plain helpers have internal linkage here, as the chain's roundings have.
#pragma once

#include <algorithm>
#include <cmath>

#include "brush_parameters.h"
#include "engine.h"
#include "screen_turn.h"

namespace dabworks {

inline constexpr double kHalfTurn = 3.14159265358979323846;

namespace {

[[gnu::always_inline]] inline bool hard_media(const BrushVariantRecord& b) {
  return b.min_x_squeeze < 1.0f || b.min_y_squeeze < 1.0f || b.max_x_squeeze < 1.0f || b.max_y_squeeze < 1.0f;
}

// An expression's value from its source's: within 0 ... 1 (a source that is not a number counts
// as whole), turned over when the brush inverts it.
[[gnu::always_inline]] inline double expression_value(double e, bool inverted) {
  if (!std::isfinite(e)) e = 1.0;
  e = std::clamp(e, 0.0, 1.0);
  return inverted ? 1.0 - e : e;
}

// The late values (grain ... depth) of a dab, as v holds them.
[[gnu::always_inline]] inline void take_late_values(DabParams& d, const DabParams& v) {
  d.grain = v.grain;
  d.resat = v.resat;
  d.bleed = v.bleed;
  d.flow = v.flow;
  d.feature = v.feature;
  d.volume = v.volume;
  d.depth = v.depth;
}

}  // namespace

template <typename Expr>
void Engine::late_dab_values(DabParams& d, const SteadyDabValues* steady, Expr expr) const {
  const BrushVariantRecord& b = brush_;
  if (steady && steady->late) {
    // (All seven steady, as for nearly every brush: taken in one go.)
    take_late_values(d, steady->values);
    return;
  }
  // The grain level: the brush's grain, its expression ranging between min-grain and max-grain
  // (the bandpass forms take those two as their band instead).
  if (steady && steady->grain) {
    d.grain = steady->values.grain;
  } else {
    const GrainForm form = steady ? steady->form : grain_form();
    const bool band = form == GrainForm::kBandpass || form == GrainForm::kGrainBandpass;
    const double grain_e = expr(b.grain_animator, brush::kBehaviorGrainInvert, b.direction_grain);
    d.grain = band ? b.grain * grain_e : b.grain * (b.min_grain + (b.max_grain - b.min_grain) * grain_e);
  }
  d.resat = steady && steady->resat ? steady->values.resat
                                    : b.resat * expr(b.resat_animator, brush::kBehaviorResaturationInvert, b.direction_resaturation);
  d.bleed = steady && steady->bleed ? steady->values.bleed
                                    : b.bleed * expr(b.bleed_animator, brush::kBehaviorBleedInvert, b.direction_bleed);
  d.flow = steady && steady->flow ? steady->values.flow
                                  : b.min_flow + (1.0 - b.min_flow) * expr(b.flow_animator, brush::kBehaviorFlowInvert, b.direction_flow);
  d.feature = steady && steady->feature
                  ? steady->values.feature
                  : b.min_feature_size + (1.0 - b.min_feature_size) *
                                             expr(b.feature_size_animator, brush::kBehaviorFeatureSizeInvert, b.direction_feature);
  d.volume = steady && steady->volume
                 ? steady->values.volume
                 : b.min_volume + (1.0 - b.min_volume) * expr(b.volume_animator, brush::kBehaviorVolumeInvert, b.direction_volume);
  d.depth = steady && steady->depth ? steady->values.depth : expr(b.depth_animator, brush::kBehaviorDepthInvert, b.direction_depth);
}

template <typename Expr>
double Engine::dab_angle(const PenState& p, const DabInputs* in, Expr expr) const {
  const BrushVariantRecord& b = brush_;
  if (in && in->absolute_angle) return screen_turn(in->absolute);
  // The stroke's direction is already a turn on the screen: the brush's angle turns from it.
  if (b.angle_animator == brush::kExprDirection && !in) return screen_turn(b.base_angle) + direction();
  double angle = b.base_angle;
  if (b.angle_animator == brush::kExprBearing) {
    angle += 2.0 * kHalfTurn * (p.mouse ? b.mouse_bearing : p.bearing);
  } else if (b.angle_animator == brush::kExprRotation) {
    angle += 2.0 * kHalfTurn * p.rotation;
  } else {
    const double e = in ? (in->angle >= 0 ? in->angle : 0.0) : expr(b.angle_animator, brush::kBehaviorAngleInvert, b.direction_angle);
    angle += b.delta_angle * e;
  }
  return screen_turn(angle);
}

template <typename Expr>
double Engine::dab_opacity(const DabInputs* in, Expr expr) const {
  const BrushVariantRecord& b = brush_;
  const double opacity_e = in ? (in->opacity >= 0 ? std::min(in->opacity, 1.0) : 1.0)
                              : expr(b.opacity_animator, brush::kBehaviorOpacityInvert, b.direction_opacity);
  return std::clamp(b.opacity * opacity_e, 0.0, 1.0);
}

template <typename Expr>
bool Engine::may_jitter(Expr expr) const {
  const BrushVariantRecord& b = brush_;
  // The projection, the rendered dab and the digital oil tool keep to the path.
  const bool placed = b.dab_type == 12 || b.dab_type == 13 || b.dab_type == 26;
  // (The reach is this times the radius, which is at least a quarter: none unless this is more
  // than nothing.)
  return !placed && b.jitter * expr(b.jitter_animator, brush::kBehaviorJitterInvert, b.direction_jitter) * 2.0 > 0.0;
}

}  // namespace dabworks
