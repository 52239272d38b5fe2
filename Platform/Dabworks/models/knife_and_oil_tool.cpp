/*
 * Turns one dab of the palette knife or the oil tool into a footprint of 16-bit coverage. The
 * knife keeps nothing between dabs and writes a rotated, soft-edged rectangle without colours. The
 * oil tool carries one colour and one paint load from dab to dab: begin_stroke drops them, the
 * first stamp loads them, and later stamps mix in canvas paint and spend the load. Its end_stroke
 * hands the colour back in dirty mode, so it must run after the last stamp.
 */
#include "models/knife_and_oil_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "built_dab.h"

namespace dabworks {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void PaletteKnife::stamp(const ModelDab& d, ModelServices&, Footprint& out) {
  out.rect = Rect{0, 0, 0, 0};
  out.coverage.clear();
  out.colours.clear();
  out.row_spans.clear();
  const double R = std::max(1.0, d.radius);
  const double c = std::cos(d.angle), s = std::sin(d.angle);
  // The pen holds the blade at its end; the blade reaches one diameter from it.
  const double cx = d.x - R * c, cy = d.y - R * s;
  // Half the blade's thickness in pixels: radius 40 and thinness 0.5 give 3. The floor of 0.75
  // keeps a very thin blade from slipping between pixel centres.
  const double half = std::max(0.75, 0.15 * R * record_.thinness);
  const double reach = R + half + 2.0;
  const Rect box{static_cast<int16_t>(std::max<double>(d.clip.top, std::floor(cy - reach))),
                 static_cast<int16_t>(std::max<double>(d.clip.left, std::floor(cx - reach))),
                 static_cast<int16_t>(std::min<double>(d.clip.bottom, std::ceil(cy + reach))),
                 static_cast<int16_t>(std::min<double>(d.clip.right, std::ceil(cx + reach)))};
  // A dab wholly outside the clip leaves the zero rectangle and the empty arrays set above.
  if (box.right <= box.left || box.bottom <= box.top) return;
  out.rect = box;
  const int32_t w = out.width();
  out.coverage.assign(static_cast<size_t>(w) * out.height(), 0);
  // Pressing harder brings more of the blade down.
  const double strength = d.opacity * (0.4 + 0.6 * std::clamp(d.pressure, 0.0, 1.0));
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double along = dx * c + dy * s, across = -dx * s + dy * c;
      // Both edges fade over one pixel around their limit: with half = 3, a pixel centre 2.5 from
      // the axis gets 1, one at 3 gets 0.5 and one at 3.5 gets 0.
      const double side = std::clamp(half + 0.5 - std::fabs(across), 0.0, 1.0);
      const double ends = std::clamp(R + 0.5 - std::fabs(along), 0.0, 1.0);
      // The far end of the blade presses less than the end in the hand.
      const double lift = 1.0 - 0.4 * (R - along) / (2.0 * R);
      const double cover = side * ends * lift * strength;
      if (cover > 0) out.coverage[static_cast<size_t>(y - box.top) * w + (x - box.left)] = static_cast<uint16_t>(std::lround(std::min(1.0, cover) * 65535.0));
    }
}

// Works in the dab's rotated frame, so the profiles need no angle. The rake profiles multiply
// their outline by a rectified cosine that swings between 0.55 and 1, so the grooves get thinner
// but never cut through. Ridges lie 0.25 of the radius apart across v in profile 9, and 0.2 apart
// along u in profile 10.
double OilTool::tip(double u, double v) const {
  const double r = std::hypot(u, v);
  switch (record_.oil_profile) {
    case 8: return profile_value(8, r);
    case 9: return profile_value(9, r) * (0.55 + 0.45 * std::fabs(std::cos(v * kPi * 4.0)));
    case 10:
      if (std::fabs(v) > 0.35) return 0.0;
      return profile_value(10, std::fabs(u)) * (0.55 + 0.45 * std::fabs(std::cos(u * kPi * 5.0)));
    case 11: return std::fabs(u) <= 1.0 && std::fabs(v) <= 0.3 ? 1.0 : 0.0;
    // Cover rises linearly across the tip, from 0.35 at v = -0.3 through 0.675 in the middle to 1
    // at v = 0.3.
    case 12:
      // A chisel: one long side lays more than the other.
      return std::fabs(u) <= 1.0 && std::fabs(v) <= 0.3 ? 0.35 + 0.65 * (v + 0.3) / 0.6 : 0.0;
    // The half thickness falls from 0.35 at u = -1 to 0.07 at u = 1.
    case 13: {
      // A wedge: thick at one end, thin at the other.
      const double thick = 0.35 * (1.0 - 0.8 * (u + 1.0) * 0.5);
      return std::fabs(u) <= 1.0 && std::fabs(v) <= thick ? 1.0 : 0.0;
    }
    default: return profile_value(record_.oil_profile, r);
  }
}

void OilTool::begin_stroke(ModelServices&) { loaded_ = false; }

void OilTool::end_stroke(ModelServices& services) {
  // Without a stamp in this stroke colour_ is not this stroke's paint, so the stored row is left
  // alone. The tool has a single colour, which fills all 100 places.
  if (record_.oil_dirty_mode && loaded_) {
    std::vector<uint32_t> row(100, 0xFF000000u | colour_.packed());
    services.store_dirty_row(row.data(), false);
  }
  loaded_ = false;
}

void OilTool::stamp(const ModelDab& d, ModelServices& services, Footprint& out) {
  const BrushVariantRecord& b = record_;
  out.rect = Rect{0, 0, 0, 0};
  out.coverage.clear();
  out.colours.clear();
  out.row_spans.clear();
  if (!loaded_) {
    uint32_t c = d.colour;
    std::vector<uint32_t> row(100);
    bool mirror = false;
    if (b.oil_dirty_mode && services.dirty_row(row.data(), &mirror)) {
      // What the brush kept from its last stroke, on average.
      CarriedColour mean;
      for (uint32_t v : row) {
        const CarriedColour one = CarriedColour::of(v);
        mean.r += one.r / 100;
        mean.g += one.g / 100;
        mean.b += one.b / 100;
      }
      c = mean.packed();
    }
    colour_ = CarriedColour::of(c);
    // A load of 0.5 or more in the record gives the full 1.5. Whatever exceeds 1 is a reserve: it
    // delays the fading but does not strengthen the mark, since strength clamps the load at 1.
    load_ = std::min(1.5, 3.0 * b.oil_load);
    loaded_ = true;
  }
  const double R = std::max(0.5, d.radius);
  const double travel = d.first ? 0.0 : d.travel / (2.0 * R);
  // The paint under the tip mixes into what the tool carries.
  CarriedColour under_sum;
  double held = 0;
  const double c = std::cos(d.angle), s = std::sin(d.angle);
  // Five probes, at the centre, along the axis and across it, stand for the whole tip. Each counts
  // by its opacity (top byte 0 is opaque), so bare canvas adds no colour, and held runs from 0 to
  // 5.
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{0.6, 0.0}, std::pair{-0.6, 0.0}, std::pair{0.0, 0.25}, std::pair{0.0, -0.25}}) {
    const uint32_t under = services.canvas_at(static_cast<int32_t>(std::floor(d.x + R * (u * c - v * s))),
                                              static_cast<int32_t>(std::floor(d.y + R * (u * s + v * c))));
    const double k = (255 - (under >> 24)) / 255.0;
    const CarriedColour one = CarriedColour::of(under);
    under_sum.r += k * one.r;
    under_sum.g += k * one.g;
    under_sum.b += k * one.b;
    held += k;
  }
  if (held > 0) {
    // The exponential ties mixing to distance in diameters, not to the number of dabs. The first
    // dab has no distance and takes half the blend instead. With blend 0.7, travel 0.25, opaque
    // paint below and a full load, k is 0.41 * 0.3, about 0.12.
    const double blend = b.oil_blend * (1.0 - 0.6 * b.oil_viscosity) * (0.5 + b.oil_wetness);
    // A full tool lays its own paint; as the load runs out it smears what it finds.
    const double k = (d.first ? 0.5 * b.oil_blend : 1.0 - std::exp(-3.0 * blend * travel)) * (held / 5.0) *
                     (1.0 - 0.7 * std::min(1.0, load_));
    const uint32_t mean = CarriedColour{under_sum.r / held, under_sum.g / held, under_sum.b / held}.packed();
    colour_.mix(mean, k, b.oil_subtractive != 0);
  }
  // Spent after the mixing, which therefore sees the load as the last dab left it. With trail-off
  // 1 and viscosity 0.2 a diameter costs 0.12, so a load of 1.5 begins to fade after about four
  // diameters. Strength bottoms out at the 0.15 share, so an empty tool still marks.
  load_ = std::max(0.0, load_ - b.oil_trailoff * travel * 0.12 * (1.2 - b.oil_viscosity));
  const double strength = d.opacity * std::clamp(load_, 0.15, 1.0) * std::min(2.0, 1.0 + b.boost / 250.0);
  // Clipping comes only now, after colour and load have moved on: a dab outside the clip still
  // spends paint along the stroke.
  const Rect box{static_cast<int16_t>(std::max<double>(d.clip.top, std::floor(d.y - R - 2))),
                 static_cast<int16_t>(std::max<double>(d.clip.left, std::floor(d.x - R - 2))),
                 static_cast<int16_t>(std::min<double>(d.clip.bottom, std::ceil(d.y + R + 2))),
                 static_cast<int16_t>(std::min<double>(d.clip.right, std::ceil(d.x + R + 2)))};
  canvas_.begin(box, true);
  if (canvas_.empty()) {
    canvas_.finish(out);
    return;
  }
  // Sampled four times a pixel, so that the hard-edged tips come out smooth.
  const double inv = 1.0 / R;
  const uint32_t colour = colour_.packed();
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x) {
      double sum = 0;
      for (const double oy : {0.25, 0.75})
        for (const double ox : {0.25, 0.75}) {
          const double dx = (x + ox - d.x) * inv, dy = (y + oy - d.y) * inv;
          sum += tip(dx * c + dy * s, -dx * s + dy * c);
        }
      // The mean of the four samples is the pixel's share: three of four inside a hard tip give
      // 0.75. Boost can lift strength above 1, so it is capped before scaling, or the soft edges
      // would harden.
      if (sum > 0) canvas_.cover(x, y, std::min(1.0, strength) * sum * 0.25, colour);
    }
  canvas_.finish(out);
}

}  // namespace dabworks
