/*
 * Thins a stroke's samples before they reach add_stroke_point. first_point opens the stroke,
 * next_point holds back the end of a straight, steady run and replaces it while the run lasts, and
 * flush releases it. On a line A, B, C followed by a turn to D, the engine gets A, C and, after
 * flush, D. A stroke's end therefore needs a flush, or its last sample may be missing.
 */
#include "tools/brush/stroke_point_filter.h"

#include <algorithm>
#include <cmath>

#include "paint/brush_host.h"
#include "paint/stroke_points.h"

namespace {

constexpr double kFixed = 65536.0;

struct Step {
  double h, v;
};

Step step(const BrushSavePnt& from, const BrushSavePnt& to) {
  return Step{(static_cast<double>(to.h) - from.h) / kFixed, (static_cast<double>(to.v) - from.v) / kFixed};
}

// The sample continues the run from `previous` over `via` to `next`: it turns by no more than
// the straight-run angle and stays within the brush's reach of `via`.
bool continues_run(const BrushSavePnt& previous, const BrushSavePnt& via, const BrushSavePnt& next) {
  const Step d1 = step(previous, via), d2 = step(via, next);
  // atan2 of cross and dot product gives the signed turn; a zero-length step gives 0 and counts as
  // straight.
  const double turn = std::atan2(d1.h * d2.v - d1.v * d2.h, d1.h * d2.h + d1.v * d2.v);
  if (std::fabs(turn) > kStraightRunTurn) return false;
  // A radius of 10 is raised to 25, so with a boost of 1 the squared step may reach 625.
  const double r = std::clamp(static_cast<double>(current_brush_variant.radius), kRunReachMinimum, kRunReachMaximum);
  return d2.h * d2.h + d2.v * d2.v <= r * r * static_cast<double>(current_brush_variant.boost);
}

}  // namespace

bool pen_values_steady(const BrushSavePnt& reference, const BrushSavePnt& sample) {
  const int32_t u[5] = {reference.pressure, reference.tilt, reference.bearing, reference.wheel, reference.rotation};
  const int32_t v[5] = {sample.pressure, sample.tilt, sample.bearing, sample.wheel, sample.rotation};
  for (int i = 0; i < 5; ++i) {
    // A reference of 0 accepts only 0.
    const double low = kSteadyBandLow * u[i], high = kSteadyBandHigh * u[i];
    if (!(low <= v[i] && v[i] <= high)) return false;
  }
  return true;
}

StrokePointFilter& StrokePointFilter::instance() {
  static StrokePointFilter* filter = new StrokePointFilter();
  return *filter;
}

void StrokePointFilter::pass_on(const BrushSavePnt& sample) {
  last = sample;
  add_stroke_point(sample);
}

void StrokePointFilter::first_point(const BrushSavePnt& sample) {
  flush();
  begin_stroke_points(sample);
  pending = 0;
  last = sample;
  active = 1;
}

void StrokePointFilter::next_point(const BrushSavePnt& sample) {
  if (!active) {
    add_stroke_point(sample);
    return;
  }
  const bool steady = pen_values_steady(last, sample);
  if (!pending) {
    if (steady) {
      direction = held = sample;
      pending = 1;
    } else {
      pass_on(sample);
    }
    return;
  }
  // Checking against direction as well as held keeps many small turns from adding up to an
  // unnoticed curve, and bounds the run's length.
  if (steady && continues_run(last, direction, sample) && continues_run(last, held, sample)) {
    held = sample;
    return;
  }
  pass_on(held);
  direction = held = sample;
}

void StrokePointFilter::flush() {
  if (!pending) return;
  pass_on(held);
  pending = 0;
}

// Leaves active and last as they are.
void StrokePointFilter::reset() { pending = 0; }
