#include "models/spray_models.h"

#include <algorithm>
#include <cmath>

#include "built_dab.h"
#include "colour/colour_variability.h"
#include "methods/pixel_kernels.h"
#include "screen_turn.h"

namespace dabworks {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kMostTilt = 0.8 * 1.5707963267948966;   // a cone tilted further would not land
// How far along the stroke, in radii, the gradient sources run through the gradient.
constexpr double kGradientRepeatRadii = 8.0;
constexpr double kGradientOnceRadii = 64.0;

Rect box_around(const ModelDab& d, double reach) {
  return Rect{static_cast<int16_t>(std::max<double>(d.clip.top, std::floor(d.y - reach))),
              static_cast<int16_t>(std::max<double>(d.clip.left, std::floor(d.x - reach))),
              static_cast<int16_t>(std::min<double>(d.clip.bottom, std::ceil(d.y + reach))),
              static_cast<int16_t>(std::min<double>(d.clip.right, std::ceil(d.x + reach)))};
}

}  // namespace

ConeFootprint cone_footprint(double tilt, double bearing) {
  const double t = std::clamp(tilt, 0.0, 1.0) * kMostTilt;
  // The cone leans the way the ghost's tilt bar points.
  return ConeFootprint{1.0 / std::cos(t), 0.5 * std::tan(t), screen_turn(kTwoPi * bearing)};
}

bool brush_source_at(const BrushVariantRecord& b, const ModelDab& d, ModelServices& services, int32_t x, int32_t y,
                     uint32_t* colour, double* share) {
  *share = 1.0;
  *colour = d.colour;
  switch (b.brush_source) {
    case 1:
    case 2: {
      const uint32_t* ramp = services.gradient_ramp();
      if (!ramp) return true;
      // Along the colour expression; without one, once along the stroke's first stretch, then its
      // end colour (these dab types offer no colour expression of their own). The repeating
      // source runs through it again every eight radii.
      const double radius = std::max(1.0, static_cast<double>(b.radius));
      double at = d.colour_position;
      if (b.brush_source == 2) {
        at = std::fmod(d.travelled, kGradientRepeatRadii * radius) / (kGradientRepeatRadii * radius);
      } else if (b.graduation_animator == brush::kExprNone) {
        at = d.travelled / (kGradientOnceRadii * radius);
      }
      *colour = gradient_colour_at(ramp, at);
      return true;
    }
    case 3:
    case 4:
    case 5: {
      uint32_t p = 0;
      // The pattern lies on the canvas, so a stroke uncovers it.
      if (!services.pattern_at(x + services.origin_h(), y + services.origin_v(), &p)) return true;
      if (b.brush_source == 5) {
        *share = kernels::luminance(p) / 255.0;
      } else {
        *colour = p & 0x00FFFFFFu;
        if (b.brush_source == 4) *share = (255 - (p >> 24)) / 255.0;
      }
      return true;
    }
    default: return true;
  }
}

double Airbrush::reach(double radius) const {
  // The tilted footprint reaches out along the bearing.
  const ConeFootprint most = cone_footprint(1.0, 0.0);
  return radius * (most.stretch + most.shift) + radius * 0.2 + 2.0;
}

void Airbrush::stamp(const ModelDab& d, ModelServices& services, Footprint& out) {
  const BrushVariantRecord& b = record_;
  out.rect = Rect{0, 0, 0, 0};
  out.coverage.clear();
  out.colours.clear();
  out.row_spans.clear();
  const double R = std::max(0.5, d.radius);
  const ConeFootprint cone = cone_footprint(d.tilt, d.bearing);
  const double reach_now = R * (cone.stretch + cone.shift) + R * 0.2 + 2.0;
  canvas_.begin(box_around(d, reach_now), true);
  if (canvas_.empty()) {
    canvas_.finish(out);
    return;
  }
  DabRandom& random = services.random();
  // The flow is the droplets of one dab; a wide spread spreads them evenly over the footprint,
  // a narrow one gathers them in its middle.
  const auto count = static_cast<int32_t>(std::max(1.0, std::round(b.flow * d.flow)));
  const double gather = 0.5 + 2.0 * (1.0 - b.spread);
  const double size = std::max(0.5, 0.12 * R * b.feature_size * d.feature);
  const double strength = std::min(1.0, d.opacity * std::min(2.0, 1.0 + b.boost / 250.0));
  const double cb = std::cos(cone.bearing), sb = std::sin(cone.bearing);
  const bool from_source = dab_type_ == 11 && (b.brush_source == 1 || b.brush_source == 2);
  for (int32_t i = 0; i < count; ++i) {
    const double r = R * std::pow(random.unit(), gather), a = kTwoPi * random.unit();
    // In the bearing's frame: stretched along it and moved towards it.
    const double along = r * std::cos(a) * cone.stretch + R * cone.shift, across = r * std::sin(a);
    const double x = d.x + along * cb - across * sb, y = d.y + along * sb + across * cb;
    uint32_t colour = d.colour;
    double share = 1.0;
    if (from_source)
      brush_source_at(b, d, services, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)), &colour, &share);
    switch (droplet_) {
      case Droplet::kRound: canvas_.spot(x, y, size, strength * share, colour); break;
      case Droplet::kPixel:
        canvas_.pixel(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)), strength * share, colour);
        break;
      case Droplet::kLine: {
        // Flung outwards from the middle of the footprint.
        const double len = std::max(1.5, 0.35 * R * b.feature_size * d.feature);
        const double dir = std::atan2(y - d.y, x - d.x);
        canvas_.segment(x, y, x + len * std::cos(dir), y + len * std::sin(dir), 0.5, strength * share, colour);
        break;
      }
    }
  }
  canvas_.finish(out);
}

double SourceDab::reach(double radius) const {
  if (!projected_) return radius + 2.0;
  const ConeFootprint most = cone_footprint(1.0, 0.0);
  return radius * (most.stretch + most.shift) + 2.0;
}

void SourceDab::stamp(const ModelDab& d, ModelServices& services, Footprint& out) {
  const BrushVariantRecord& b = record_;
  out.rect = Rect{0, 0, 0, 0};
  out.coverage.clear();
  out.colours.clear();
  out.row_spans.clear();
  const double R = std::max(0.5, d.radius);
  const ConeFootprint cone = projected_ ? cone_footprint(d.tilt, d.bearing) : ConeFootprint{};
  canvas_.begin(box_around(d, projected_ ? R * (cone.stretch + cone.shift) + 2.0 : R + 2.0), true);
  if (canvas_.empty()) {
    canvas_.finish(out);
    return;
  }
  const Rect r = canvas_.rect();
  const double cb = std::cos(cone.bearing), sb = std::sin(cone.bearing);
  const double cx = d.x + R * cone.shift * cb, cy = d.y + R * cone.shift * sb;
  const double a = R * cone.stretch, bb = R;
  // A projection sprays as much as its flow lets through; the rendered dab has no flow.
  const double strength = projected_ ? d.opacity * std::clamp(d.flow, 0.0, 1.0) : d.opacity;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double along = dx * cb + dy * sb, across = -dx * sb + dy * cb;
      const double dist = std::sqrt((along * along) / (a * a) + (across * across) / (bb * bb));
      double cover;
      if (projected_) {
        // The solid footprint, its rim smoothed over a pixel.
        cover = std::clamp((1.0 - dist) * std::min(a, bb) + 0.5, 0.0, 1.0);
      } else {
        cover = profile_value(b.profile, dist) * std::clamp((1.0 - dist) * R + 0.5, 0.0, 1.0);
      }
      if (cover <= 0) continue;
      uint32_t colour = d.colour;
      double share = 1.0;
      brush_source_at(b, d, services, x, y, &colour, &share);
      canvas_.cover(x, y, cover * share * strength, colour);
    }
  canvas_.finish(out);
}

}  // namespace dabworks
