#include "models/bristle_tuft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "built_dab.h"
#include "dab_random.h"

namespace dabworks {

namespace {

constexpr double kGolden = 2.399963229728653;   // the golden angle: hairs that fill a disc evenly
constexpr double kFlatThickness = 0.22;          // a flat tuft's half thickness over its half width
constexpr int32_t kMostHairs = 1200;
constexpr int32_t kDirtyRow = 100;

double feature_of(const BrushVariantRecord& b) {
  if (b.use_feature_map && b.max_feature_rad > b.min_feature_rad) {
    // The hair spacing in pixels follows the size between the two anchors.
    const double t = std::clamp(static_cast<double>(b.radius - b.min_feature_rad) / (b.max_feature_rad - b.min_feature_rad), 0.0, 1.0);
    const double spacing = b.min_feature_map + (b.max_feature_map - b.min_feature_map) * t;
    return std::clamp(spacing / std::max(1.0, 0.5 * static_cast<double>(b.radius)), 0.0, 1.0);
  }
  return b.feature_size;
}

}  // namespace

void BristleTuft::rebuild() {
  // Rebuilding takes the current record as it is now (the host copies the main colour into the
  // holder first).
  build_from(current_model_record());
}

void BristleTuft::ensure_built(const BrushVariantRecord& record) {
  if (built_ && std::memcmp(&record, &record_, sizeof record) == 0) return;
  build_from(record);
}

bool BristleTuft::deformable() const { return (record_.behavior_flags & brush::kBehaviorDeformableBrush) != 0; }

void BristleTuft::build_from(const BrushVariantRecord& b) {
  record_ = b;
  built_ = true;
  const double f = feature_of(b);
  hair_ = std::clamp(0.04 + 0.26 * f, 0.03, 0.45);
  const double area = shape_ == Shape::kFlat ? 2.0 * 2.0 * kFlatThickness : 3.14159265358979;
  const double fraction = std::clamp(static_cast<double>(b.bristle_fraction), 0.05, 1.0);
  const auto n = static_cast<int32_t>(std::clamp(std::lround(1.6 * area / (3.14159265358979 * hair_ * hair_) * fraction), 3L,
                                                 static_cast<long>(kMostHairs)));
  // The same record always gives the same tuft.
  DabRandom random(static_cast<uint32_t>(7919 * n + 104729 * dab_type_ + 31 * std::lround(f * 1000)));
  bristles_.assign(static_cast<size_t>(n), Bristle{});
  for (int32_t i = 0; i < n; ++i) {
    Bristle& h = bristles_[static_cast<size_t>(i)];
    if (shape_ == Shape::kFlat) {
      h.u = -1.0 + 2.0 * (i + random.unit()) / n;
      h.v = (random.unit() - 0.5) * 2.0 * kFlatThickness;
      h.rank = 0.8 * random.unit();
    } else {
      const double r = std::sqrt((i + 0.5) / n), a = i * kGolden + 0.3 * (random.unit() - 0.5);
      h.u = r * std::cos(a);
      h.v = r * std::sin(a);
      // The middle of a round tuft touches first, its rim only under pressure.
      h.rank = 0.55 * r + 0.45 * random.unit();
    }
    h.size = std::max(0.2, 1.0 + b.bristle_random_size * 1.2 * (random.unit() - 0.5));
    h.volume = std::max(0.05, 1.0 - 0.8 * b.bristle_random_volume * random.unit());
    h.length = random.unit();
  }
  if (oil_) {
    // Hairs gather into clumps, and some lay less paint than their neighbours: streaks.
    const int32_t clumps = std::max(2, n / 10);
    std::vector<std::pair<double, double>> centres;
    for (int32_t k = 0; k < clumps; ++k) centres.push_back({bristles_[static_cast<size_t>(random.next() % n)].u,
                                                           bristles_[static_cast<size_t>(random.next() % n)].v});
    for (Bristle& h : bristles_) {
      size_t best = 0;
      double near = 1e9;
      for (size_t k = 0; k < centres.size(); ++k) {
        const double d = std::hypot(h.u - centres[k].first, h.v - centres[k].second);
        if (d < near) {
          near = d;
          best = k;
        }
      }
      const double pull = 0.6 * b.oil_clumpiness;
      h.u += (centres[best].first - h.u) * pull;
      h.v += (centres[best].second - h.v) * pull;
      h.volume *= 1.0 - 0.7 * b.oil_bristling * random.unit();
    }
  }
  hairs_.assign(bristles_.size(), HairState{});
  loaded_ = false;
}

double BristleTuft::reach(double radius) const {
  const double bend = deformable() ? record_.dm_length * record_.dm_friction * radius : 0.0;
  const double fan = deformable() ? 1.0 + 1.5 * record_.dm_fanness : 1.0;
  const double spray = shape_ == Shape::kSpray ? record_.spread * radius : 0.0;
  return radius * fan * (1.0 + (oil_ ? 0.6 * record_.oil_wetness : 0.0) * hair_) + bend + spray + hair_ * radius * 2.0 + 2.0;
}

void BristleTuft::begin_stroke(ModelServices&) {
  loaded_ = false;
  bend_x_ = bend_y_ = 0;
}

void BristleTuft::end_stroke(ModelServices& services) {
  if (oil_ && record_.oil_dirty_mode && loaded_ && !hairs_.empty()) {
    // The colours across the brush, edge to edge, for the next stroke.
    std::vector<uint32_t> row(kDirtyRow);
    for (int32_t k = 0; k < kDirtyRow; ++k) {
      const double u = k / (kDirtyRow - 1.0) * 2.0 - 1.0;
      size_t best = 0;
      double near = 1e9;
      for (size_t i = 0; i < bristles_.size(); ++i) {
        const double d = std::fabs(bristles_[i].u - u) + 0.1 * std::fabs(bristles_[i].v);
        if (d < near) {
          near = d;
          best = i;
        }
      }
      row[static_cast<size_t>(k)] = 0xFF000000u | hairs_[best].colour.packed();
    }
    services.store_dirty_row(row.data(), false);
  }
  if (deformable()) services.ghost_feedback(0, 0, 0, 0, 0, 0);
  loaded_ = false;
}

void BristleTuft::stamp(const ModelDab& d, ModelServices& services, Footprint& out) {
  const BrushVariantRecord& b = record_;
  out.rect = Rect{0, 0, 0, 0};
  out.coverage.clear();
  out.colours.clear();
  out.row_spans.clear();
  if (bristles_.empty()) return;
  if (!loaded_) {
    // The hairs dip into the paint: the fresh colour, or for a dirty oil brush what it kept.
    std::vector<uint32_t> row(kDirtyRow);
    bool mirror = false;
    const bool dirty = oil_ && b.oil_dirty_mode;
    const bool have_row = dirty && services.dirty_row(row.data(), &mirror);
    for (size_t i = 0; i < bristles_.size(); ++i) {
      uint32_t c = d.colour;
      if (have_row) {
        const double u = mirror ? -bristles_[i].u : bristles_[i].u;
        c = row[static_cast<size_t>(std::clamp(static_cast<int32_t>(std::lround((u + 1.0) * 0.5 * (kDirtyRow - 1))), 0, kDirtyRow - 1))];
      } else if (dirty || oil_) {
        uint32_t sampled = 0;
        if (services.dirty_grid_sample(bristles_[i].v, bristles_[i].u, &sampled) && (sampled >> 24) != 0) c = sampled;
      }
      hairs_[i].colour = CarriedColour::of(c);
      hairs_[i].load = oil_ ? std::min(1.5, 3.0 * b.oil_load) * bristles_[i].volume : 1.0;
    }
    loaded_ = true;
  }
  const double R = std::max(0.5, d.radius);
  const double p = std::clamp(d.pressure, 0.0, 1.0);
  const double theta = shape_ == Shape::kFlat ? d.angle : d.angle + (d.has_direction ? d.direction : 0.0);
  const double c = std::cos(theta), s = std::sin(theta);
  const double contact = std::clamp(0.1 + 0.9 * p, 0.0, 1.0);
  const double splay_u = shape_ == Shape::kFlat ? 0.85 + 0.15 * p : 0.55 + 0.45 * p;
  const double splay_v = shape_ == Shape::kFlat ? 1.0 : splay_u;
  // The deformable tuft: its tips trail the pen's motion, further the longer, looser and more
  // dragging the hairs; pressed down it fans out.
  double fan = 1.0, roundness = 1.0, taper = 0.0;
  if (deformable()) {
    const double hmin = 0.5 * b.dm_height_min;
    const double press = std::clamp((p - hmin) / (1.0 - hmin), 0.0, 1.0);
    const double moved = std::hypot(d.motion_x, d.motion_y);
    double tx = 0, ty = 0;
    if (moved > 1e-9) {
      const double drag = b.dm_length * R * b.dm_friction * (1.2 - b.dm_rigidity) * press * 0.5;
      tx = -d.motion_x / moved * drag;
      ty = -d.motion_y / moved * drag;
    }
    const double k = 1.0 - std::exp(-d.travel / (R * (0.3 + b.dm_rigidity)));
    bend_x_ += (tx - bend_x_) * k;
    bend_y_ += (ty - bend_y_) * k;
    fan = 1.0 + 1.5 * b.dm_fanness * press;
    roundness = b.dm_roundness;
    taper = 0.7 * (1.0 - b.dm_profile);
    const double bend_angle = std::atan2(bend_y_, bend_x_);
    services.ghost_feedback(static_cast<int32_t>(std::lround(bend_x_)), static_cast<int32_t>(std::lround(-bend_y_)),
                            static_cast<int32_t>(std::lround(bend_angle * 65536.0)),
                            static_cast<int32_t>(std::lround(press * 65536.0)), static_cast<int32_t>(std::lround(fan * 65536.0)), 0);
  }
  const double extent = reach(R) + std::hypot(bend_x_, bend_y_);
  const Rect box{static_cast<int16_t>(std::max<double>(d.clip.top, std::floor(d.y - extent))),
                 static_cast<int16_t>(std::max<double>(d.clip.left, std::floor(d.x - extent))),
                 static_cast<int16_t>(std::min<double>(d.clip.bottom, std::ceil(d.y + extent))),
                 static_cast<int16_t>(std::min<double>(d.clip.right, std::ceil(d.x + extent)))};
  if (box.right <= box.left || box.bottom <= box.top) return;
  canvas_.begin(box, true);
  const double travel = d.first ? 0.0 : d.travel / (2.0 * R);   // diameters since the last dab
  const double boost = std::min(2.0, 1.0 + b.boost / 250.0);
  const double wet = oil_ ? 1.0 + 0.6 * b.oil_wetness : 1.0;
  const double tip = hair_ * R * (0.7 + 0.3 * p) * wet;
  // How fast a hair takes up the colour under it and takes on fresh colour, over the distance.
  double take_up, renew;
  if (oil_) {
    const double blend = b.oil_blend * (1.0 - 0.6 * b.oil_viscosity) * (0.5 + b.oil_wetness);
    take_up = d.first ? 0.5 * b.oil_blend : 1.0 - std::exp(-3.0 * blend * travel);
    renew = 0.0;
  } else {
    take_up = d.first ? b.bleed : 1.0 - std::exp(-3.0 * b.bleed * travel);
    renew = d.first ? 0.0 : (b.resat >= 1.0f ? 1.0 : 1.0 - std::pow(1.0 - b.resat, travel));
  }
  DabRandom& random = services.random();
  // A liquid-ink layer shows ink only where the amount passes its threshold, so the weak cover
  // between a flat's hairs, light streaks in dry paint, would show as no ink and break the band
  // into lines: an ink flat's neighbouring hairs run together. Its hairs lie in order across it.
  const bool joined = shape_ == Shape::kFlat && brush::is_liquid_ink_dab(dab_type_);
  struct Tip {
    double x, y, size, strength;
  };
  Tip previous{0, 0, 0, -1};
  for (size_t i = 0; i < bristles_.size(); ++i) {
    const Bristle& h = bristles_[i];
    if (h.rank >= contact) continue;
    HairState& hair = hairs_[i];
    const double u = h.u * splay_u * fan, v = h.v * splay_v * roundness;
    double x = d.x + R * (u * c - v * s) + bend_x_ * h.length;
    double y = d.y + R * (u * s + v * c) + bend_y_ * h.length;
    if (shape_ == Shape::kSpray) {
      // The tips fly off as droplets within the spread; not every tip lands every dab.
      if (random.unit() > 0.35 + 0.65 * d.flow) continue;
      const double spread = R * b.spread * std::sqrt(random.unit()), a = 6.283185307179586 * random.unit();
      x += spread * std::cos(a);
      y += spread * std::sin(a);
    }
    const uint32_t under = services.canvas_at(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)));
    const double held = (255 - (under >> 24)) / 255.0;   // on a layer, only what the layer holds there
    if (take_up > 0 && held > 0) {
      // A hair full of oil lays its own paint; as the load runs out it smears what it finds.
      const double k = take_up * held * (oil_ ? 1.0 - 0.7 * std::min(1.0, hair.load) : 1.0);
      hair.colour.mix(under, k, oil_ && b.oil_subtractive);
    }
    if (renew > 0) hair.colour.mix(d.colour, renew);
    double strength;
    if (oil_) {
      // The load runs out with the trail-off; an empty hair still drags the paint it picked up.
      hair.load = std::max(0.0, hair.load - b.oil_trailoff * travel * 0.12 * (1.2 - b.oil_viscosity));
      strength = d.opacity * h.volume * std::clamp(hair.load, 0.15, 1.0) * boost;
    } else {
      hair.load *= 1.0 - std::min(1.0, travel / 8.0);
      hair.load += (1.0 - hair.load) * std::min(1.0, renew + take_up);
      strength = d.opacity * h.volume * hair.load * boost;
    }
    const double size = tip * h.size * (1.0 - taper * h.length);
    canvas_.spot(x, y, size, std::min(1.0, strength), hair.colour.packed());
    if (joined) {
      if (previous.strength >= 0)
        canvas_.segment(previous.x, previous.y, x, y, std::min(previous.size, size),
                        std::min(1.0, std::min(previous.strength, strength)), hair.colour.packed());
      previous = Tip{x, y, size, strength};
    }
  }
  canvas_.finish(out);
}

}  // namespace dabworks
