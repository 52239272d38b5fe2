#include "built_dab.h"

#include <algorithm>
#include <bit>
#include <emmintrin.h>
#include <xmmintrin.h>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "brush_variant_record.h"
#include "dab_random.h"
#include "dab_threads.h"
#include "dabs/round_rows.h"
#include "dabs/shape_box.h"
#include "run_forms.h"
#include "wide_rows.h"

// The radial coverage of each profile at normalised distance d (1 at the centre, 0 at the rim).
double profile_value(int32_t profile, double d) {
  if (d >= 1.0) return 0.0;
  switch (profile) {
    case brush::kProfileCusp: return std::pow(1.0 - d, 3.0);
    case brush::kProfileCubic: return 1.0 - d * d * (3.0 - 2.0 * d);
    case brush::kProfileLinear: return 1.0 - d;
    case brush::kProfileRounded: return std::sqrt(1.0 - d * d);
    case brush::kProfileWaterColor: return 0.6 + 0.4 * std::pow(d, 4.0);
    case brush::kProfileTrapezoid: return d < 0.5 ? 1.0 : 2.0 * (1.0 - d);
    case brush::kProfilePencil: return 1.0;
    case brush::kProfileSoftRound: {
      const double e = std::exp(-4.5);
      return (std::exp(-4.5 * d * d) - e) / (1.0 - e);
    }
    case brush::kProfilePointedRake: return std::pow(1.0 - d, 1.5);
    case brush::kProfileFlatRake: return d < 0.8 ? 1.0 : (1.0 - d) / 0.2;
    case brush::kProfileFlat: return 1.0;
    case brush::kProfileChisel: return 1.0 - d;
    case brush::kProfileWedge: return 1.0 - d * d;
    default: return 1.0 - d * d * (3.0 - 2.0 * d);
  }
}

namespace {

constexpr double kPi = 3.14159265358979323846;

bool g_wide_stamp = dabworks::wide_rows_usable();
bool g_sixteen_stamp = dabworks::sixteen_lane_rows_built() && dabworks::run_form_usable(dabworks::RunForm::kWide16);
bool g_small_weights = true;
// (The same bits from every form: the widest the processor has.)
const dabworks::ShapeBoxForm g_shape_box = dabworks::shape_box_form(dabworks::widest_run_form());
// The wide lanes look up the weighted profile for a dab with about this many pixels (over pi)
// inside its rim.
constexpr double kWeightedArea = 1024.0;
constexpr int32_t kWideInsideRun = 48;
// (Stamps the sixteen lanes work out whole have no such runs.)
static_assert(dabworks::kSixteenLaneWholeRowWidth < kWideInsideRun);

uint16_t to16(double v) {
  if (v <= 0.0) return 0;
  if (v >= 1.0) return 65535;
  return static_cast<uint16_t>(std::lround(v * 65535.0));
}

// The line (start - slope i) >> 12 through every step i of the table below the last, if there is
// one: the slope from the ends, and the start the least that rounds each step to its own value.
bool fit_profile_line(const std::array<uint16_t, BuiltDab::kProfileSteps + 1>& table, int32_t& start, int32_t& slope) {
  constexpr int32_t kLast = BuiltDab::kProfileSteps - 1;
  const auto from_ends = static_cast<int64_t>(std::lround((table[0] - table[kLast]) * 4096.0 / kLast));
  for (const int64_t m : {from_ends, from_ends - 1, from_ends + 1}) {
    // Step i needs table[i] 4096 <= start - m i < (table[i] + 1) 4096.
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    for (int32_t i = 0; i <= kLast && lo <= hi; ++i) {
      lo = std::max(lo, int64_t{table[i]} * 4096 + m * i);
      hi = std::min(hi, int64_t{table[i]} * 4096 + m * i + 4095);
    }
    // (Every lane's value, start - m i, must stay within 32 bits.)
    if (lo > hi || lo > INT32_MAX || m < 0 || m > INT32_MAX / 4096) continue;
    start = static_cast<int32_t>(lo);
    slope = static_cast<int32_t>(m);
    return true;
  }
  return false;
}

// The static bristle pattern: hairs of the hair scale scattered over the disc, clumped by
// rand-rad, thickened by factor; the same record gives the same pattern.
std::vector<uint8_t> bristle_bitmap(const BrushVariantRecord& b, double radius, int32_t side) {
  std::vector<double> acc(static_cast<size_t>(side) * side, 0.0);
  const double centre = side / 2.0;
  const double hair = std::max(0.6, radius * 0.06 * b.speckle_scale * b.scale_size *
                                        (0.5 + b.factor));
  const int32_t hairs = std::clamp(static_cast<int32_t>(radius * radius / (hair * hair) * 0.6), 3, 4000);
  DabRandom random(static_cast<uint32_t>(hairs * 7919 + side));
  for (int32_t i = 0; i < hairs; ++i) {
    double r = std::sqrt(random.unit()) * (radius - hair);
    const double a = random.unit() * 2.0 * kPi;
    r *= 1.0 - 0.5 * b.rand_rad * random.unit();
    const double hx = centre + r * std::cos(a), hy = centre + r * std::sin(a);
    const int32_t x0 = std::max(0, static_cast<int32_t>(hx - hair - 1));
    const int32_t x1 = std::min(side - 1, static_cast<int32_t>(hx + hair + 1));
    const int32_t y0 = std::max(0, static_cast<int32_t>(hy - hair - 1));
    const int32_t y1 = std::min(side - 1, static_cast<int32_t>(hy + hair + 1));
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) {
        const double dx = x + 0.5 - hx, dy = y + 0.5 - hy;
        const double d = std::sqrt(dx * dx + dy * dy) / hair;
        double& cell = acc[static_cast<size_t>(y) * side + x];
        cell = std::max(cell, profile_value(brush::kProfileCubic, d));
      }
  }
  std::vector<uint8_t> out(acc.size());
  for (size_t i = 0; i < acc.size(); ++i) out[i] = static_cast<uint8_t>(std::lround(acc[i] * 255.0));
  return out;
}

}  // namespace

namespace {

// One vector of plain values into another of any allocator, as one block.
template <typename To, typename From>
void copy_into(To& to, const From& from) {
  to.resize(from.size());
  if (!from.empty()) std::memcpy(to.data(), from.data(), from.size() * sizeof(from[0]));
}

// The slots (a bit each) whose word has the high half of want's: a shape's place within its
// pixel lies on a 1/256 grid, so that half tells the places apart; the caller compares the
// whole word of each. Eight words at once, as nearly every dab of a stroke that never repeats
// matches none.
uint32_t slots_with_high_word(const std::array<uint64_t, 8>& words, uint64_t want) {
  const __m128i high = _mm_set1_epi32(static_cast<int32_t>(want >> 32));
  auto four = [&](size_t at) {
    const __m128 first = _mm_loadu_ps(reinterpret_cast<const float*>(words.data() + at));
    const __m128 second = _mm_loadu_ps(reinterpret_cast<const float*>(words.data() + at + 2));
    const __m128i highs = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(highs, high))));
  };
  return four(0) | four(4) << 4;
}

}  // namespace

bool BuiltDab::use_wide_lanes(bool on) {
  const bool was = g_wide_stamp;
  g_wide_stamp = on && dabworks::wide_rows_usable();
  return was;
}

bool BuiltDab::use_small_weights(bool on) {
  const bool was = g_small_weights;
  g_small_weights = on;
  return was;
}

bool BuiltDab::use_sixteen_lanes(bool on) {
  const bool was = g_sixteen_stamp;
  g_sixteen_stamp = on && dabworks::sixteen_lane_rows_built() && dabworks::run_form_usable(dabworks::RunForm::kWide16);
  return was;
}

uint16_t BuiltDab::profile_at(double d) const {
  if (d >= 1.0) return 0;
  const double d2 = d * d;
  return profile_table_[static_cast<size_t>(d2 * kProfileSteps)];
}

BuiltDab* BuiltDab::build(const BrushVariantRecord& b, const uint8_t* captured,
                          int32_t captured_width, int32_t captured_height) {
  if (b.dab_type < 0 || b.dab_type > brush::kLastClassicDabType) return nullptr;
  if (b.dab_type == brush::kDabCaptured && (!captured || captured_width <= 0 || captured_height <= 0))
    return nullptr;
  auto* dab = new (std::nothrow) BuiltDab();
  if (!dab) return nullptr;
  dab->dab_type_ = b.dab_type;
  dab->radius_ = b.radius;
  dab->thinness_ = b.thinness;
  dab->angle_ = b.base_angle;
  dab->profile_ = b.profile;
  for (int32_t i = 0; i <= kProfileSteps; ++i) {
    dab->profile_table_[i] = to16(profile_value(b.profile, std::sqrt(static_cast<double>(i) / kProfileSteps)));
    dab->profile_float_[i] = dab->profile_table_[i];
  }
  dab->profile_line_ = fit_profile_line(dab->profile_table_, dab->line_start_, dab->line_slope_);
  if (b.dab_type == brush::kDabStaticBristle) {
    const int32_t side = std::max(2, static_cast<int32_t>(std::ceil(2.0 * b.radius)));
    dab->bitmap_width_ = dab->bitmap_height_ = side;
    dab->bitmap_radius_ = side / 2.0;
    dab->bitmap_ = bristle_bitmap(b, side / 2.0, side);
  } else if (b.dab_type == brush::kDabCaptured) {
    dab->bitmap_width_ = captured_width;
    dab->bitmap_height_ = captured_height;
    dab->bitmap_radius_ = std::max(captured_width, captured_height) / 2.0;
    dab->bitmap_.assign(captured, captured + static_cast<size_t>(captured_width) * captured_height);
  }
  if (!dab->bitmap_.empty()) {
    const int32_t pw = dab->bitmap_width_ + 2;
    // (Four bytes more, so that the wide lanes can read four texels from the last one.)
    dab->padded_.assign(static_cast<size_t>(pw) * (dab->bitmap_height_ + 2) + 4, 0);
    for (int32_t y = 0; y < dab->bitmap_height_; ++y)
      std::copy_n(dab->bitmap_.data() + static_cast<size_t>(y) * dab->bitmap_width_, dab->bitmap_width_,
                  dab->padded_.data() + static_cast<size_t>(y + 1) * pw + 1);
  }
  return dab;
}

Rect BuiltDab::extent(double radius) const {
  double half = radius + 1.0;
  if (dab_type_ == brush::kDabSinglePixel) half = 1.0;
  if (!bitmap_.empty()) {
    const double s = radius / bitmap_radius_;
    half = 0.5 * s * std::hypot(bitmap_width_, bitmap_height_) + 1.0;
  }
  const auto h = static_cast<int16_t>(std::min(32000.0, std::ceil(half)));
  return Rect{static_cast<int16_t>(-h), static_cast<int16_t>(-h), h, h};
}

void BuiltDab::set_transform(double radius, double angle, double thinness) {
  if (std::isfinite(radius) && radius > 0) radius_ = radius;
  if (std::isfinite(angle)) angle_ = angle;
  if (std::isfinite(thinness) && thinness > 0) thinness_ = std::min(1.0, thinness);
}

void BuiltDab::stamp(double cx, double cy, double radius, double angle, const Rect& clip,
                     Footprint& out, StampStrength strength, double squeeze_x, double squeeze_y, SmallWeights* small) const {
  rows_left_ = false;
  if (small) small->taken = false;
  out.rect = Rect{0, 0, 0, 0};
  out.colours.clear();
  const bool placed = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(radius);
  if (!(squeeze_x > 0.0) || squeeze_x > 1.0) squeeze_x = 1.0;
  if (!(squeeze_y > 0.0) || squeeze_y > 1.0) squeeze_y = 1.0;
  // A round shape sizes the weights and spans itself: the stamp before left them nearly the
  // right size, and growing them from empty for every dab costs a small dab more than its tests.
  if (placed && bitmap_.empty() && dab_type_ != brush::kDabSinglePixel) {
    stamp_shape(cx, cy, radius, angle, clip, out, strength, squeeze_x, squeeze_y, small);
    return;
  }
  out.coverage.clear();
  out.row_spans.clear();
  if (!placed) return;
  if (dab_type_ == brush::kDabSinglePixel) {
    const double fx = std::floor(cx), fy = std::floor(cy);
    if (fx < clip.left || fx >= clip.right || fy < clip.top || fy >= clip.bottom) return;
    out.rect = Rect{static_cast<int16_t>(fy), static_cast<int16_t>(fx),
                    static_cast<int16_t>(fy + 1), static_cast<int16_t>(fx + 1)};
    out.coverage.assign(1, strength.apply(65535));
    return;
  }
  stamp_bitmap(cx, cy, radius, angle, clip, out, strength, squeeze_x, squeeze_y);
}

namespace {

// The dab's rectangle around (cx, cy) with half extents (ex, ey), clipped; false when empty.
bool clipped_box(double cx, double cy, double ex, double ey, const Rect& clip, Rect& r) {
  const double left = std::max<double>(clip.left, std::floor(cx - ex));
  const double right = std::min<double>(clip.right, std::ceil(cx + ex));
  const double top = std::max<double>(clip.top, std::floor(cy - ey));
  const double bottom = std::min<double>(clip.bottom, std::ceil(cy + ey));
  if (right <= left || bottom <= top) return false;
  r = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
           static_cast<int16_t>(right)};
  return true;
}

// The stamp's h rows shared among threads, a few rows a piece: rows(y0, y1) works out each.
void share_stamp_rows(int32_t threads, int32_t h, size_t area, const std::function<void(int32_t, int32_t)>& rows) {
  using dabworks::kDabRowsAShare;
  dabworks::share_dab_pieces(threads, (h + kDabRowsAShare - 1) / kDabRowsAShare, area, [&](int32_t k) {
    const int32_t y = k * kDabRowsAShare;
    rows(y, std::min(h, y + kDabRowsAShare));
  });
}

}  // namespace

void BuiltDab::stamp_shape(double cx, double cy, double radius, double angle, const Rect& clip,
                           Footprint& out, StampStrength strength, double squeeze_x, double squeeze_y,
                           SmallWeights* small) const {
  // Below a pixel the shape would fall between pixel centres: stamp a one-pixel dab carrying
  // the smaller dab's paint instead.
  double gain = 1.0;
  if (radius < 1.0) {
    gain = radius * radius;
    radius = 1.0;
  }
  const double a = std::max(0.5, radius * squeeze_x), b = std::max(0.5, radius * thinness_ * squeeze_y);
  // Strokes mostly keep their angle: its cosine and sine are kept.
  if (std::bit_cast<uint64_t>(angle) != std::bit_cast<uint64_t>(turned_for_)) {
    turned_for_ = angle;
    turned_cos_ = std::cos(angle);
    turned_sin_ = std::sin(angle);
  }
  const double c = turned_cos_, s = turned_sin_;
  // Unturned (or half turned), the sums are a^2 and b^2 to the last bit (the cosine is +-1 and the
  // sine's terms are zeros), and in binary floating point the root of a rounded square is the
  // number squared: the extents are the half axes themselves, without the roots' wait at the head
  // of everything below.
  const bool unturned = s == 0.0;
  const double ex = unturned ? a + 1.0 : std::sqrt(a * a * c * c + b * b * s * s) + 1.0;
  // (A round dab's two sums are the same two products added the other way round.)
  const double ey = unturned ? b + 1.0 : b == a ? ex : std::sqrt(a * a * s * s + b * b * c * c) + 1.0;
  dabworks::ShapeBox box;
  if (!g_shape_box(cx, cy, ex, ey, clip, box)) {
    out.coverage.clear();
    out.row_spans.clear();
    return;
  }
  const Rect r = box.rect;
  const double fx = box.fx, fy = box.fy;
  const bool uncut = box.uncut;
  out.rect = r;
  const int32_t w = box.width, h = box.height;
  const size_t area = static_cast<size_t>(w) * h;
  // A small uncut stamp that the wide lanes work out whole may go to the caller's weights:
  // nothing to keep or copy, no spans, no footprint to size. The sixteen lanes work it out for
  // less than a recent shape's copy costs; the eight take only a shape not seen lately, so that a
  // stroke repeating its shapes still copies them.
  const bool small_fits = small && g_small_weights && g_wide_stamp && w >= 8 && w <= SmallWeights::kSide &&
                          h <= SmallWeights::kSide && uncut;
  static_assert(SmallWeights::kSide * SmallWeights::kSide <= kRecentArea);
  bool to_small = small_fits && g_sixteen_stamp;
  // An uncut dab of a shape stamped lately is copied; a shape seen once is only noted, and
  // kept when it comes again, so strokes whose size keeps changing copy nothing.
  RecentShape* keep = nullptr;
  // After a long run of dabs whose shapes never came again (a pen's changing pressure lays
  // nearly every stroke so), only every eighth small dab is noted and looked for: the rest go
  // to the small weights, as an unseen shape does, without the key's cost. A shape that starts
  // coming again is still found among the noted ones, and the run starts over.
  if (!to_small && uncut && area <= kRecentArea && small_fits && unseen_run_ >= kUnseenRun && (++unseen_run_ & 7) != 0) {
    to_small = true;
  } else if (!to_small && uncut && area <= kRecentArea) {
    const ShapeKey key{std::bit_cast<uint64_t>(fx), std::bit_cast<uint64_t>(fy),
                       std::bit_cast<uint64_t>(radius), std::bit_cast<uint64_t>(thinness_),
                       std::bit_cast<uint64_t>(gain),
                       std::bit_cast<uint64_t>(angle), std::bit_cast<uint64_t>(squeeze_x),
                       std::bit_cast<uint64_t>(squeeze_y), strength.opacity, strength.flat};
    for (uint32_t slots = slots_with_high_word(recent_fx_, key.fx); slots; slots &= slots - 1) {
      const auto i = static_cast<size_t>(__builtin_ctz(slots));
      if (recent_fx_[i] != key.fx) continue;
      RecentShape& seen = recent_[i];
      if (!seen.noted || !(seen.key == key)) continue;
      unseen_run_ = 0;
      if (seen.coverage.size() == area) {
        copy_into(out.coverage, seen.coverage);
        copy_into(out.row_spans, seen.row_spans);
        return;
      }
      keep = &seen;
      break;
    }
    if (!keep) {
      RecentShape& slot = recent_[next_recent_];
      recent_fx_[next_recent_] = key.fx;
      next_recent_ = (next_recent_ + 1) % recent_.size();
      slot.key = key;
      slot.noted = true;
      slot.coverage.clear();
      slot.row_spans.clear();
      if (unseen_run_ < kUnseenRun) ++unseen_run_;
      to_small = small_fits;
    }
  }
  // Each row clears what lies outside its span itself. (Asked only on a change: a stroke's
  // dabs mostly keep the box of the one before, and the call costs a small dab more than its
  // test.)
  if (!to_small) {
    if (out.coverage.size() != area) out.coverage.resize(area);
    if (out.row_spans.size() != static_cast<size_t>(h)) out.row_spans.resize(static_cast<size_t>(h));
  }
  dabworks::RoundRows k;
  k.c = c;
  k.s = s;
  // Divisions are the set-up's slowest steps: a round dab's two axes share one, and the
  // quotients by b below come from two, as scaling by a power of two is exact (2 / b is
  // 2 (1 / b), 0.75 / b half of 1.5 / b, to the last bit: b is at least a half, so none of
  // them comes near the ends of the range for any size a dab can have).
  k.inv_a2 = 1.0 / (a * a);
  k.inv_b2 = b == a ? k.inv_a2 : 1.0 / (b * b);
  const double per_b = 1.0 / b, one_and_half_per_b = 1.5 / b, three_quarters_per_b = 0.5 * one_and_half_per_b;
  k.P = c * c * k.inv_a2 + s * s * k.inv_b2;
  // Worked out here rather than by the rows, whose first weights wait on it. A round dab's is
  // its P: the same two products, added the other way round.
  k.across = b == a ? k.P : s * s * k.inv_a2 + c * c * k.inv_b2;
  k.fx = fx;
  k.fy = fy;
  k.lx = box.lx;
  k.ty = box.ty;
  k.width = w;
  const double limit = 1.0 + 2.0 * per_b;      // beyond this even the rim anti-aliasing is zero
  // Pixels whose normalised distance squared passes this limit get the rim anti-aliasing.
  const double rim = std::max(0.0, 1.0 - one_and_half_per_b);
  const double rim2 = rim * rim;
  // A pixel's share of the shape ends half a pixel beyond the edge; rows are walked a quarter
  // pixel further, so that rounding in a span's ends drops no paint.
  k.reach2 = std::min(limit, (1.0 + three_quarters_per_b) * (1.0 + three_quarters_per_b));
  // Indices stop at the profile's last step before the edge, or for dabs so wide that the rim
  // lies beyond that step, at the rim: a pixel inside the rim always takes its own step.
  k.last_step = std::max(1.0f - 1.0f / kProfileSteps, static_cast<float>(rim2));
  k.b = static_cast<float>(b);
  k.gain = static_cast<float>(gain);
  k.profile = profile_float_.data();
  // (The lanes' steps stop below the last while the last step they take is below one.)
  k.line = profile_line_ && k.last_step < 1.0f;
  k.line_start = line_start_;
  k.line_slope = line_slope_;
  k.opacity = strength.opacity;
  k.flat = strength.flat;
  if (to_small) {
    // (The small stamps read no weighted profile, no pixels of whole share and no placing.)
    previous_strength_ = strength;
    small->taken = true;
    small->rows = g_sixteen_stamp ? dabworks::sixteen_lane_small_round_rows(k, h, small->weights)
                                  : dabworks::wide_small_round_rows(k, h, small->weights);
    return;
  }
  const double whole = std::max(0.0, 1.0 - three_quarters_per_b);
  k.whole2 = whole * whole;
  stamp_round_rows(k, out, keep, strength, a, b, gain, limit, rim2);
}

// The rows of a round stamp that does not go to the small weights, and the rest of its set-up
// for them. (Kept out of stamp_shape, whose small dabs would otherwise pay for the room its
// values take there, and need none of it.)
[[gnu::noinline]] void BuiltDab::stamp_round_rows(dabworks::RoundRows& k, Footprint& out, RecentShape* keep, StampStrength strength,
                                                  double a, double b, double gain, double limit, double rim2) const {
  // Stamps eight pixels wide or more go to the wide lanes where the processor has them; the
  // rest (and every stamp on a processor without them) to the four-lane form, which looks up the
  // strength-weighted profile inside the rim.
  const bool wide = g_wide_stamp && k.width >= 8;
  // The strength-weighted profile serves the pixels inside the rim. Worked out again only when
  // the strength changes, and for the wide lanes only when it pays: the dab has enough such
  // pixels, or the strength held since the last stamp (a stroke of steady strength); else they
  // work those out as the rim's.
  const bool weighted_fits = weighted_ready_ && weighted_for_.opacity == strength.opacity && weighted_for_.flat == strength.flat;
  const bool steady = strength.opacity == previous_strength_.opacity && strength.flat == previous_strength_.flat;
  previous_strength_ = strength;
  // A profile on a line costs the eight lanes about as little at the rim as inside it, where
  // the runs of whole share add a root to every four rows' placing and a loop of their own to
  // every row: its rows are laid by the rim's lanes throughout (a sixth fewer of the time of a
  // pen's stroke of dabs of radius 50 to 150, measured; the same weights, as the lanes are
  // exact). The sixteen lanes keep the runs they were measured with.
  const bool rim_throughout = wide && !g_sixteen_stamp && k.line;
  const bool use_weighted =
      gain == 1.0 && !rim_throughout && (!wide || weighted_fits || steady || a * b * k.whole2 >= kWeightedArea);
  if (use_weighted && !weighted_fits) weigh_profile(strength);
  k.inside_runs = use_weighted;
  // On the wide lanes a row's pixels of whole share pay for their own groups only in long runs.
  k.shortest_inside = wide ? kWideInsideRun : 0;
  k.weighted = use_weighted ? weighted_wide_.data() : nullptr;
  // (Only the rows' placing reads it: the small stamps never do, and are spared its division.)
  k.half_inv_p = 0.5 / k.P;
  const int32_t w = k.width, h = out.height();
  const size_t area = static_cast<size_t>(w) * h;
  const double fx = k.fx;
  auto keep_shape = [&] {
    if (keep) {
      copy_into(keep->coverage, out.coverage);
      copy_into(keep->row_spans, out.row_spans);
    }
  };
  // A dab on the wide lanes that stays on this thread (nearly every one) goes straight to its
  // rows: the four-lane form's set-up below costs a small dab more than its tests.
  const int32_t threads = dabworks::dab_threads(area);
  // On a wider stamp the sixteen lanes pay along the runs of whole share only: elsewhere they
  // work eight pixels at a time as the eight-lane form does, which places its rows four at a
  // time. A stamp they work out whole takes them throughout.
  const bool whole_rows = k.width <= dabworks::kSixteenLaneWholeRowWidth;
  const bool sixteen = wide && g_sixteen_stamp && (whole_rows || (k.inside_runs && k.width >= kWideInsideRun));
  if (wide && threads <= 1 && (!sixteen || whole_rows)) {
    if (sixteen)
      dabworks::sixteen_lane_round_rows(k, out.coverage.data(), out.row_spans.data(), 0, h);
    else
      dabworks::wide_round_rows(k, out.coverage.data(), out.row_spans.data(), 0, h);
    keep_shape();
    return;
  }
  const double P = k.P, lx = k.lx;
  const __m128 zero = _mm_setzero_ps();
  const __m128 steps = _mm_set1_ps(static_cast<float>(kProfileSteps));
  const __m128 lanes = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), four = _mm_set1_ps(4.0f);
  const uint16_t* table = weighted_table_.data();
  const uint16_t* profile = profile_table_.data();
  const __m128 b4 = _mm_set1_ps(static_cast<float>(b)), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
  const __m128 last_step = _mm_set1_ps(k.last_step);
  const __m128 gain4 = _mm_set1_ps(static_cast<float>(gain)), full = _mm_set1_ps(65535.0f);
  const __m128d opacity2 = _mm_set1_pd(strength.opacity), round2 = _mm_set1_pd(32767.5);
  const __m128d per_full2 = _mm_set1_pd(1.0 / 65535.0);
  const __m128i to_signed = _mm_set1_epi32(32768), from_signed = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  auto narrow_row = [&](int32_t y) {
    uint16_t* row = out.coverage.data() + static_cast<size_t>(y) * w;
    dabworks::RowPlace place;
    if (!dabworks::place_row(k, y, place)) {
      std::fill(row, row + w, uint16_t{0});
      out.row_spans[y] = RowSpan{};
      return;
    }
    const double Q = place.Q, R = place.R;
    const int32_t x0 = place.begin, x1 = place.end;
    dabworks::clear_outside(row, w, x0, x1);
    out.row_spans[y] = RowSpan{static_cast<int16_t>(x0), static_cast<int16_t>(x1)};
    auto distance2 = [&](double dx) { return (P * dx + Q) * dx + R; };
    auto rim_pixel = [&](int32_t x, double d2) {
      if (d2 >= limit) return;
      double value;
      if (d2 < rim2) {
        value = profile_table_[static_cast<int32_t>(std::max(0.0, d2) * kProfileSteps)];
      } else {
        // Within about a pixel of the rim: the profile just inside the rim times the pixel's
        // share of the shape, so hard profiles get smooth edges too.
        const double d = std::sqrt(d2);
        const double inside = std::clamp((1.0 - d) * b + 0.5, 0.0, 1.0);
        const double inner = std::min(d2, 1.0 - 1.0 / kProfileSteps);
        value = profile_table_[static_cast<int32_t>(inner * kProfileSteps)] * inside;
      }
      row[x] = strength.apply(static_cast<uint32_t>(std::min(65535.0, value * gain)));
    };
    if (w < 4) {
      for (int32_t x = x0; x < x1; ++x) {
        const double d2 = distance2(lx + x + 0.5 - fx);
        if (d2 < rim2 && gain == 1.0)
          row[x] = weighted_table_[static_cast<int32_t>(std::max(0.0, d2) * kProfileSteps)];
        else
          rim_pixel(x, d2);
      }
      return;
    }
    // Each pixel's distance is worked out on its own, four lanes at a time (single precision
    // moves a distance by far less than one table step): the run where every share of the shape
    // is whole takes the weighted table directly, the rest works out each lane's share side by
    // side. A span that does not divide into groups of four ends with a group moved back to the
    // span's end, or widened inside the row when the span is shorter than a group: the pixels it
    // adds lie beyond the reach and stay zero, and one worked out twice gets the same value
    // again.
    int32_t span_begin = x0, span_end = x1;
    if (span_end > span_begin && span_end - span_begin < 4) {
      span_begin = std::min(x0, w - 4);
      span_end = span_begin + 4;
    }
    const __m128 p4 = _mm_set1_ps(static_cast<float>(P)), q4 = _mm_set1_ps(static_cast<float>(Q));
    const __m128 r4 = _mm_set1_ps(static_cast<float>(R));
    const int32_t inside_begin = place.inside_begin, inside_end = place.inside_end;
    auto lanes_at = [&](int32_t x) {
      return _mm_add_ps(_mm_set1_ps(static_cast<float>(lx + x + 0.5 - fx)), lanes);
    };
    auto inside_group = [&](int32_t x, __m128 d) __attribute__((always_inline)) {
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(p4, d), q4), d), r4);
      // Indices inside the edge are below 4096: their low halves are the whole index.
      const __m128i at = _mm_cvttps_epi32(_mm_mul_ps(_mm_max_ps(d2, zero), steps));
      __m128i entries = _mm_cvtsi32_si128(table[_mm_extract_epi16(at, 0)]);
      entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(at, 2)], 1);
      entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(at, 4)], 2);
      entries = _mm_insert_epi16(entries, table[_mm_extract_epi16(at, 6)], 3);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), entries);
    };
    auto rim_group = [&](int32_t x) __attribute__((always_inline)) {
      const __m128 d = lanes_at(x);
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(p4, d), q4), d), r4);
      const __m128 d2c = _mm_max_ps(d2, zero);
      // Each lane takes the profile (at its last step before the edge for the lanes beyond it)
      // times the pixel's share of the shape, so hard profiles get smooth edges too: the share
      // is whole up to about a pixel beyond the rim, so inside the rim this is the profile
      // itself, and it is zero half a pixel beyond the edge. Then the stamp strength. Its division by 65535 is a
      // multiplication here: moved half a step up, every quotient lies at least 0.5 / 65535
      // from an integer, far beyond the product's rounding, so the truncation is exact. The
      // profile entries are gathered into a register (each index's low half is the whole
      // index), not through memory, where four narrow stores read back as one wide load would
      // stall.
      const __m128 share = _mm_min_ps(one, _mm_max_ps(zero, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, _mm_sqrt_ps(d2c)), b4), half)));
      const __m128i at = _mm_cvttps_epi32(_mm_mul_ps(_mm_min_ps(d2c, last_step), steps));
      __m128i entries = _mm_cvtsi32_si128(profile[_mm_extract_epi16(at, 0)]);
      entries = _mm_insert_epi16(entries, profile[_mm_extract_epi16(at, 2)], 2);
      entries = _mm_insert_epi16(entries, profile[_mm_extract_epi16(at, 4)], 4);
      entries = _mm_insert_epi16(entries, profile[_mm_extract_epi16(at, 6)], 6);
      const __m128 value = _mm_min_ps(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(entries), share), gain4), full);
      __m128i coverage = _mm_cvttps_epi32(value);
      if (strength.flat)
        coverage = _mm_and_si128(_mm_cmpgt_epi32(coverage, _mm_set1_epi32(32767)), _mm_set1_epi32(65535));
      const __m128d lo = _mm_cvtepi32_pd(coverage), hi = _mm_cvtepi32_pd(_mm_srli_si128(coverage, 8));
      auto apply = [&](__m128d c) {
        return _mm_cvttpd_epi32(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(c, opacity2), round2), per_full2));
      };
      // The weights (0 ... 65535) narrow to 16 bits through the signed range.
      const __m128i weights = _mm_unpacklo_epi64(apply(lo), apply(hi));
      const __m128i narrow = _mm_add_epi16(_mm_packs_epi32(_mm_sub_epi32(weights, to_signed), _mm_setzero_si128()), from_signed);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), narrow);
    };
    // Groups are laid out from the inside run's ends, so that as few as possible straddle the
    // rim; where a piece does not divide into four, its group nearest the span's end overlaps
    // its neighbour.
    if (inside_end - inside_begin >= 4) {
      for (int32_t x = inside_begin - 4; x > span_begin - 4; x -= 4) rim_group(std::max(x, span_begin));
      // Along the run the lanes' offsets step by four (exactly, as dab centres lie on a 1/256
      // pixel grid).
      int32_t x = inside_begin;
      for (__m128 d = lanes_at(x); x + 4 <= inside_end; x += 4, d = _mm_add_ps(d, four)) inside_group(x, d);
      if (x < inside_end) inside_group(inside_end - 4, lanes_at(inside_end - 4));
      for (int32_t x = inside_end; x < span_end; x += 4) rim_group(std::min(x, span_end - 4));
    } else {
      for (int32_t x = span_begin; x < span_end; x += 4) rim_group(std::min(x, span_end - 4));
    }
  };
  // A big dab shares its rows among threads: each row is worked out on its own.
  if (threads > 1 && wide && leave_rows_ && !keep) {
    leave_rows(k, sixteen);
    return;
  }
  auto rows = [&](int32_t y0, int32_t y1) {
    if (sixteen)
      dabworks::sixteen_lane_round_rows(k, out.coverage.data(), out.row_spans.data(), y0, y1);
    else if (wide)
      dabworks::wide_round_rows(k, out.coverage.data(), out.row_spans.data(), y0, y1);
    else
      for (int32_t y = y0; y < y1; ++y) narrow_row(y);
  };
  if (threads > 1)
    share_stamp_rows(threads, h, area, rows);
  else
    rows(0, h);
  keep_shape();
}

// (Kept out of stamp_shape, which runs for every small dab too.)
[[gnu::noinline]] void BuiltDab::weigh_profile(StampStrength strength) const {
  for (int32_t i = 0; i <= kProfileSteps; ++i) {
    weighted_table_[i] = strength.apply(profile_table_[i]);
    weighted_wide_[i] = weighted_table_[i];
  }
  weighted_for_ = strength;
  weighted_ready_ = true;
}

// (Kept out of stamp_shape, which runs for every small dab too.)
[[gnu::noinline]] void BuiltDab::leave_rows(const dabworks::RoundRows& k, bool sixteen) const {
  if (!left_rows_) left_rows_ = std::make_shared<dabworks::RoundRows>();
  *left_rows_ = k;
  left_sixteen_ = sixteen;
  rows_left_ = true;
}

void BuiltDab::stamp_rows(Footprint& out, int32_t y0, int32_t y1) const {
  if (left_sixteen_)
    dabworks::sixteen_lane_round_rows(*left_rows_, out.coverage.data(), out.row_spans.data(), y0, y1);
  else
    dabworks::wide_round_rows(*left_rows_, out.coverage.data(), out.row_spans.data(), y0, y1);
}

void BuiltDab::stamp_left_rows(Footprint& out) const {
  if (!rows_left_) return;
  rows_left_ = false;
  const size_t area = static_cast<size_t>(out.width()) * out.height();
  share_stamp_rows(dabworks::dab_threads(area), out.height(), area, [&](int32_t y0, int32_t y1) { stamp_rows(out, y0, y1); });
}

void BuiltDab::stamp_bitmap(double cx, double cy, double radius, double angle, const Rect& clip,
                            Footprint& out, StampStrength strength, double squeeze_x, double squeeze_y) const {
  const double scale = radius / bitmap_radius_;
  if (scale <= 0.0) return;
  const double half = 0.5 * scale * std::hypot(bitmap_width_, bitmap_height_) + 1.0;
  Rect r;
  if (!clipped_box(cx, cy, half, half, clip, r)) return;
  out.rect = r;
  const int32_t w = out.width(), h = out.height();
  // The wide lanes write every weight of their rows; the scalar loop only the bitmap's.
  const bool wide = g_wide_stamp && w >= 4;
  if (wide)
    out.coverage.resize(static_cast<size_t>(w) * h);
  else
    out.coverage.assign(static_cast<size_t>(w) * h, 0);
  const double c = std::cos(angle), s = std::sin(angle);
  const double inv_u = 1.0 / (scale * squeeze_x), inv_v = 1.0 / (scale * std::max(0.01, thinness_ * squeeze_y));
  // Positions in the bitmap with its border of empty texels, so that every sample's four texels
  // lie inside.
  const double bx0 = bitmap_width_ / 2.0 + 0.5, by0 = bitmap_height_ / 2.0 + 0.5;
  const int32_t pw = bitmap_width_ + 2;
  const double limit_u = bitmap_width_ + 1.0, limit_v = bitmap_height_ + 1.0;
  const double du = c * inv_u, dv = -s * inv_v;
  const uint8_t* texels = padded_.data();
  const double to_weight = 65535.0 / 255.0;
  // Each row's span of paint, so that the grain and the painting pass the rest by.
  out.row_spans.assign(static_cast<size_t>(h), RowSpan{});
  for (int32_t y = 0; y < h; ++y) {
    const double dy = r.top + y + 0.5 - cy, dx0 = r.left + 0.5 - cx;
    // Into the bitmap: undo the rotation, the scale and the squeeze; sample bilinearly.
    const double u0 = (dx0 * c + dy * s) * inv_u + bx0, v0 = (-dx0 * s + dy * c) * inv_v + by0;
    uint16_t* row = out.coverage.data() + static_cast<size_t>(y) * w;
    if (wide) {
      const dabworks::BitmapRow lanes{u0, v0, du, dv, limit_u, limit_v, texels, pw, strength.opacity, strength.flat};
      out.row_spans[static_cast<size_t>(y)] = dabworks::wide_bitmap_row(lanes, row, w);
      continue;
    }
    int32_t first = w, last = -1;
    for (int32_t x = 0; x < w; ++x) {
      const double u = u0 + x * du, v = v0 + x * dv;
      if (!(u >= 0.0 && v >= 0.0 && u < limit_u && v < limit_v)) continue;
      const auto iu = static_cast<int32_t>(u), iv = static_cast<int32_t>(v);
      const double tu = u - iu, tv = v - iv;
      const uint8_t* p = texels + static_cast<size_t>(iv) * pw + iu;
      const double top = p[0] + tu * (p[1] - p[0]), bottom = p[pw] + tu * (p[pw + 1] - p[pw]);
      const double value = top + tv * (bottom - top);
      if (value <= 0.0) continue;
      row[x] = strength.apply(static_cast<uint32_t>(value * to_weight + 0.5));
      if (row[x]) {
        first = std::min(first, x);
        last = x;
      }
    }
    if (last >= first) out.row_spans[static_cast<size_t>(y)] = RowSpan{static_cast<int16_t>(first), static_cast<int16_t>(last + 1)};
  }
}
