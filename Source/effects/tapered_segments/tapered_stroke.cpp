/*
 * Builds a stroke with round joints in fixed-point arithmetic, working one segment behind its
 * caller. A new segment settles how the previous one ends, so the previous body and the joint are
 * drawn then, while the new one waits in shared static state; finishing draws the last body and
 * its end cap. Each piece clips a box, turns a pixel's distance into a depth of 1 at the centre
 * and 0 at the rim, and merges the resulting coverage by maximum. Ending or replacing the target
 * drops a waiting segment, so the stroke must be finished first.
 */
#include "effects/tapered_segments/tapered_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "brush_variant_record.h"
#include "color/current_colours.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/picture.h"
#include "document/tree/picture_database.h"
#include "brushes/brush_size.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kHalf = 0x8000;
// 1.0 in 2.30, the scale of the depths and fractions below.
constexpr int32_t kFractUnit = 0x40000000;
constexpr int32_t kEdgeEntries = 4097;
constexpr int32_t kLargest = 0x7FFF0000;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Products of 16.16 values kept in 64 bits: a stroke's squared lengths reach past what a 16.16
// word holds long before its coordinates do.
int64_t mul(int64_t a, int64_t b) { return (a * b) >> 16; }
int64_t dot(FixedPoint a, FixedPoint b) { return mul(a.x, b.x) + mul(a.y, b.y); }
FixedPoint minus(FixedPoint a, FixedPoint b) { return FixedPoint{a.x - b.x, a.y - b.y}; }
// The root of a sum of squared 16.16 values is 16.16 again, so no shift is needed: 3 and 4 pixels
// are 196608 and 262144, and the result 327680 is 5.0.
int32_t length_of(FixedPoint v) {
  const double squared = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
  return static_cast<int32_t>(std::sqrt(squared));
}
// Divides by length, so callers reject a length of zero first.
FixedPoint unit_of(FixedPoint v, int32_t length) {
  return FixedPoint{static_cast<int32_t>((static_cast<int64_t>(v.x) << 16) / length),
                    static_cast<int32_t>((static_cast<int64_t>(v.y) << 16) / length)};
}
// a * 2^30 / b for 16.16 operands (0 <= a <= b).
int32_t fraction_of(int64_t a, int64_t b) { return b > 0 ? static_cast<int32_t>((a << 30) / b) : 0; }

// The segment whose end waits for the next direction. Its radii are stored already adjusted and
// must not be adjusted again when it is drawn.
struct Pending {
  bool active = false;
  FixedPoint q0, q1;
  int32_t r0 = 0, r1 = 0;
  double direction_x = 0, direction_y = 0;  // the unit direction as real numbers
  double length = 0;
  // The body's start is cut across this vector. At a joint it is the same vector that closed the
  // previous body, so both are cut along one line.
  FixedPoint start_normal;
};

// holder and buffer are borrowed and must stay valid until the target ends.
struct TaperedStrokeState {
  bool mask_target = false;
  bool active = false;
  int16_t height = 0, width = 0;
  picture* target = nullptr;
  picture_database* holder = nullptr;
  std::vector<uint32_t> row, second_row;
  uint8_t mask = 0, recolour = 0;
  uint32_t* buffer = nullptr;
  Pending pending;
  EdgeProfileTable edge;
};

TaperedStrokeState& state() {
  static TaperedStrokeState s;
  return s;
}

// Solid strokes gain half a pixel because cover fades them over the last pixel inside the radius.
// The minimum keeps later divisions by the radius away from zero: a soft 0.25 becomes 0.5.
int32_t adjusted(int32_t r, bool solid) { return std::max(solid ? r + kHalf : r, kHalf); }

int32_t to_fixed(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

// The pixels of a 16.16 box inside the target; false when it misses it.
bool clip_box(int64_t x0, int64_t y0, int64_t x1, int64_t y1, ShortRect* out) {
  const TaperedStrokeState& s = state();
  // Adding 0xFFFF rounds the exclusive far sides up: 2.5 is 0x28000 and gives 3, while exactly 2.0
  // stays 2.
  const int64_t right = (x1 + 0xFFFF) >> 16, bottom = (y1 + 0xFFFF) >> 16;
  // A box reaching past 32767.0 is refused whole rather than cut at the target's edge.
  if (right <= 0 || bottom <= 0 || x1 > kLargest || y1 > kLargest) return false;
  const int64_t left = x0 >> 16, top = y0 >> 16;
  if (left >= s.width || top >= s.height) return false;
  *out = ShortRect{static_cast<int16_t>(std::max<int64_t>(0, top)), static_cast<int16_t>(std::max<int64_t>(0, left)),
                   static_cast<int16_t>(std::min<int64_t>(s.height, bottom)),
                   static_cast<int16_t>(std::min<int64_t>(s.width, right))};
  return out->bottom > out->top && out->right > out->left;
}

// Coverage of one pixel from its depth W (2.30), combined by maximum.
void cover(uint32_t& value, int32_t w, int32_t radius, bool solid, bool body) {
  TaperedStrokeState& s = state();
  if (w <= 0) return;
  if (solid) {
    // e is one pixel as a share of the radius, 0.25 for radius 4. Depths from e inward are full;
    // smaller ones are stretched to the range 0 to 1, which makes the rim one pixel wide.
    const int32_t e = tbx_fraction_div(kOne, radius);
    if (w >= e) {
      value = s.mask_target ? (value | 0xFF000000u) : ((current_colours().current & kWhite) | 0xFF000000u);
      return;
    }
    w = tbx_fraction_div(w, e);
  }
  int32_t c = 0;
  if (s.mask_target && s.edge.table) {
    // A full depth of 2^30 shifted right by 18 is 4096, the table's last index.
    c = s.edge.table[std::clamp(w >> 18, 0, kEdgeEntries - 1)];
  } else {
    // The linear rim scales depth to 0..255 in 16.16. Half depth is 127.5, which becomes 128 in a
    // cap or join and 127 in a body. Near the rim a body's value turns negative, hence the clamp
    // below.
    const int32_t k = body ? -kHalf : kHalf;
    c = (((w >> 6) - (w >> 14) + k) & ~0xFFFF) >> 16;
  }
  c = std::clamp(c, 0, 255);
  const auto cu = static_cast<uint32_t>(c);
  // Keeping the maximum lets bodies, caps and joins overlap without adding up, whatever order they
  // are drawn in.
  if (cu <= value >> 24) return;
  if (s.mask_target)
    value = (value & 0x00FFFFFFu) | cu << 24;
  else
    value = blend_rgb(kWhite, current_colours().current & kWhite, cu * 257) | cu << 24;
}

// Runs depth over the pixels of the box, row by row; depth gives 0 outside the shape.
template <typename Depth>
bool paint_box(const ShortRect& box, Depth depth) {
  TaperedStrokeState& s = state();
  if (!s.active) return false;
  const auto n = static_cast<int16_t>(box.right - box.left);
  picture_database held;
  IPictureDatabase* db = nullptr;
  if (s.mask_target) {
    if (!s.holder || !s.holder->database()) return false;
    held = *s.holder;  // a counted share for the time of the call
    db = held.database();
  }
  for (int16_t y = box.top; y < box.bottom; ++y) {
    // The row buffer holds just the box's columns, so its index 0 is box.left. The buffer pointer
    // is advanced to the same column so that one index serves both targets.
    uint32_t* row = s.mask_target ? s.row.data() : s.buffer + static_cast<size_t>(y) * s.width + box.left;
    if (s.mask_target) db->pb_get(y, box.left, n, row);
    // Pixels are sampled at their whole coordinates, without a half-pixel offset.
    for (int16_t i = 0; i < n; ++i) depth(FixedPoint{(box.left + i) * kOne, y * kOne}, row[i]);
    if (s.mask_target) db->pb_put(y, box.left, n, row);
  }
  return true;
}

// The first rectangle is copied, since out holds nothing meaningful until any is set.
void unite(ShortRect* out, bool& any, const ShortRect& r) {
  if (any) tbx_union_rect(out, &r, out);
  else *out = r;
  any = true;
}

}  // namespace

// index runs from 0 at the rim to 4096 at full depth. At 2048 cusp gives 64, cubic 128 and rounded
// 191. Other profiles return false and leave out unwritten.
bool tapered_edge_entry(int32_t profile, int32_t index, uint8_t* out) {
  const double x = index / 4096.0;
  double v = 0;
  switch (profile) {
    case brush::kProfileCusp:
      v = static_cast<double>(tbx_fixed_mul(16 * index, 16 * index)) * 255.0 / 65536.0;
      break;
    case brush::kProfileCubic:
      v = 765.0 * x * x - 510.0 * x * x * x;
      break;
    case brush::kProfileRounded:
      v = 255.0 * (1.0 - (1.0 - x) * (1.0 - x));
      break;
    default:
      return false;
  }
  *out = static_cast<uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
  return true;
}

namespace {

// The rim table for the profile: made for the three curved ones, dropped for the linear ones,
// kept for any other.
void prepare_edge_table(int16_t profile) {
  TaperedStrokeState& s = state();
  switch (profile) {
    case brush::kProfileCusp:
    case brush::kProfileCubic:
    case brush::kProfileRounded: {
      if (s.edge.table && s.edge.profile == profile) return;
      if (!s.edge.table) s.edge.table = new (std::nothrow) uint8_t[kEdgeEntries];
      // Without memory the table stays null, and cover falls back to the linear rim.
      if (!s.edge.table) return;
      for (int32_t i = 0; i < kEdgeEntries; ++i) tapered_edge_entry(profile, i, &s.edge.table[i]);
      break;
    }
    case brush::kProfileLinear:
    case brush::kProfileWaterColor:
    case brush::kProfileTrapezoid:
      delete[] s.edge.table;
      s.edge.table = nullptr;
      break;
    default:
      break;
  }
  s.edge.profile = profile;
}

// Only the directions of ns and ne matter, not their lengths, as just the signs of the products
// are tested. True means that the box meets the target; out is that whole box even if no pixel in
// it gained coverage.
bool draw_tapered_segment_body(FixedPoint p0, FixedPoint p1, FixedPoint ns, FixedPoint ne, int32_t r0, int32_t r1,
                               bool solid, ShortRect* out) {
  const FixedPoint d = minus(p1, p0);
  const int64_t l2 = dot(d, d);
  const int32_t len = length_of(d);
  // l2 can be zero while len is not: an offset of 255 units squares to 65025, which the 16-bit
  // shift drops. l2 is a divisor below.
  if (len <= 0 || l2 <= 0) return false;
  ShortRect box{};
  if (!clip_box(std::min<int64_t>(int64_t{p1.x} - r1, int64_t{p0.x} - r0),
                std::min<int64_t>(int64_t{p1.y} - r1, int64_t{p0.y} - r0),
                std::max<int64_t>(int64_t{p1.x} + r1, int64_t{p0.x} + r0),
                std::max<int64_t>(int64_t{p1.y} + r1, int64_t{p0.y} + r0), &box))
    return false;
  const FixedPoint u = unit_of(d, len);
  // The radius grows along the segment by g per unit of the pixel's offset from its start.
  const int64_t gx = (mul(d.x, r1 - r0) << 16) / l2, gy = (mul(d.y, r1 - r0) << 16) / l2;
  paint_box(box, [&](FixedPoint p, uint32_t& value) {
    const FixedPoint x = minus(p, p0), z = minus(p, p1);
    if (dot(x, d) < 0 || dot(z, d) > 0 || dot(x, ns) < 0 || dot(z, ne) > 0) return;
    // The cross product with the unit direction gives the perpendicular distance to the centre
    // line.
    const int64_t dist = std::llabs(mul(x.x, -u.y) + mul(x.y, u.x));
    const int64_t r = r0 + mul(x.x, gx) + mul(x.y, gy);
    if (r <= 0 || dist >= r) return;
    cover(value, kFractUnit - fraction_of(dist, r), static_cast<int32_t>(r), solid, true);
  });
  *out = box;
  return true;
}

// The half disc on the side of c that v points to.
bool draw_round_cap(FixedPoint c, int32_t r, FixedPoint v, bool solid, ShortRect* out) {
  // ex and ey place the two ends of the cap's flat side, and the full radius is then added only
  // toward v. With v pointing right, the box spans c.x to c.x + r and c.y - r to c.y + r.
  const int64_t ex = mul(r, v.y), ey = mul(r, v.x);
  int64_t x0 = std::min<int64_t>({c.x, c.x - ex, c.x + ex}), x1 = std::max<int64_t>({c.x, c.x - ex, c.x + ex});
  int64_t y0 = std::min<int64_t>({c.y, c.y + ey, c.y - ey}), y1 = std::max<int64_t>({c.y, c.y + ey, c.y - ey});
  if (v.x <= 0) x0 = std::min<int64_t>(x0, int64_t{c.x} - r);
  else x1 = std::max<int64_t>(x1, int64_t{c.x} + r);
  if (v.y <= 0) y0 = std::min<int64_t>(y0, int64_t{c.y} - r);
  else y1 = std::max<int64_t>(y1, int64_t{c.y} + r);
  ShortRect box{};
  if (!clip_box(x0, y0, x1, y1, &box)) return false;
  paint_box(box, [&](FixedPoint p, uint32_t& value) {
    const FixedPoint x = minus(p, c);
    if (dot(x, v) < 0) return;
    const int64_t qx = tbx_fixed_div(x.x, r), qy = tbx_fixed_div(x.y, r);
    if (std::llabs(qx) > kOne || std::llabs(qy) > kOne) return;
    const int64_t q = mul(qx, qx) + mul(qy, qy);
    // Staying below 1.0 lets q << 14, the step from 16.16 to 2.30, fit in 32 bits. At half the
    // radius q is 0.25, its root 0.5 and the depth 0.5.
    if (q > 0xFFFF) return;
    cover(value, kFractUnit - tbx_fraction_sqrt(static_cast<int32_t>(q << 14)), r, solid, false);
  });
  *out = box;
  return true;
}

// The wedge of the disc on the outer side of a turn from direction b to direction a.
bool draw_round_join(FixedPoint c, int32_t r, FixedPoint a, FixedPoint b, bool solid, ShortRect* out) {
  // Behind the start of the new direction a and ahead of the end of the old direction b. Going
  // right and then down, this is the upper right quarter, which neither body covers.
  const auto in_wedge = [&](int64_t x, int64_t y) {
    return mul(x, a.x) + mul(y, a.y) <= 0 && mul(x, b.x) + mul(y, b.y) >= 0;
  };
  int64_t x0 = c.x, x1 = c.x, y0 = c.y, y1 = c.y;
  const auto hold = [&](int64_t x, int64_t y) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  // These are the rim points at right angles to either direction; those inside the wedge are its
  // corners.
  for (const FixedPoint& n : {FixedPoint{-a.y, a.x}, FixedPoint{a.y, -a.x}, FixedPoint{-b.y, b.x}, FixedPoint{b.y, -b.x}})
    if (in_wedge(n.x, n.y)) hold(c.x + mul(r, n.x), c.y + mul(r, n.y));
  // The arc reaches the full radius toward every axis direction it sweeps past.
  if (in_wedge(kOne, 0)) hold(int64_t{c.x} + r, c.y);
  if (in_wedge(-kOne, 0)) hold(int64_t{c.x} - r, c.y);
  if (in_wedge(0, kOne)) hold(c.x, int64_t{c.y} + r);
  if (in_wedge(0, -kOne)) hold(c.x, int64_t{c.y} - r);
  ShortRect box{};
  if (!clip_box(x0, y0, x1, y1, &box)) return false;
  const int64_t r2 = mul(r, r);
  paint_box(box, [&](FixedPoint p, uint32_t& value) {
    const FixedPoint x = minus(p, c);
    if (!in_wedge(x.x, x.y)) return;
    const int64_t n = mul(x.x, x.x) + mul(x.y, x.y);
    if (n >= r2) return;
    cover(value, kFractUnit - tbx_fraction_sqrt(fraction_of(n, r2)), r, solid, false);
  });
  *out = box;
  return true;
}

FixedPoint pending_direction() {
  const Pending& p = state().pending;
  return FixedPoint{to_fixed(p.direction_x), to_fixed(p.direction_y)};
}

}  // namespace

bool tapered_stroke_begin_mask(canvas*, picture* target, picture_database* holder, bool mask, bool recolour) {
  TaperedStrokeState& s = state();
  // Drops whatever an earlier stroke left waiting, and leaves nothing active if a check below
  // fails.
  tapered_stroke_end();
  if (!target || !holder) return false;
  try {
    s.row.assign(static_cast<size_t>(target->width), 0);
    s.second_row.assign(static_cast<size_t>(target->width), 0);
  } catch (const std::bad_alloc&) {
    s.row.clear();
    s.second_row.clear();
    return false;
  }
  s.mask_target = true;
  s.target = target;
  s.holder = holder;
  s.height = target->height;
  s.width = target->width;
  s.mask = mask ? 1 : 0;
  s.recolour = recolour ? 1 : 0;
  s.buffer = nullptr;
  s.pending.active = false;
  // The profile is read once here, so a brush change during the stroke does not alter its rim.
  if (mask) prepare_edge_table(current_brush_profile());
  s.active = true;
  return true;
}

// A null buffer still returns true, but the target is inactive with zero size. The white fill has
// a zero top byte, so the first coverage above 0 wins.
bool tapered_stroke_begin_buffer(uint32_t* buffer, int16_t height, int16_t width) {
  TaperedStrokeState& s = state();
  tapered_stroke_end();
  s.mask_target = false;
  s.mask = 0;
  s.buffer = buffer;
  s.height = buffer ? height : 0;
  s.width = buffer ? width : 0;
  if (buffer) std::fill(buffer, buffer + static_cast<size_t>(s.height) * s.width, kWhite);
  s.pending.active = false;
  s.active = buffer != nullptr;
  return true;
}

// Applies the same radius adjustment and clipping as drawing does, against the size set by the
// latest begin call.
bool tapered_segment_bounds(FixedPoint p0, FixedPoint p1, int32_t r0, int32_t r1, ShortRect* out, bool solid) {
  r0 = adjusted(r0, solid);
  r1 = adjusted(r1, solid);
  ShortRect box{};
  if (!clip_box(std::min<int64_t>(int64_t{p1.x} - r1, int64_t{p0.x} - r0),
                std::min<int64_t>(int64_t{p1.y} - r1, int64_t{p0.y} - r0),
                std::max<int64_t>(int64_t{p1.x} + r1, int64_t{p0.x} + r0),
                std::max<int64_t>(int64_t{p1.y} + r1, int64_t{p0.y} + r0), &box))
    return false;
  if (out) *out = box;
  return true;
}

bool tapered_stroke_to(FixedPoint p0, FixedPoint p1, int32_t r0, int32_t r1, ShortRect* out, bool solid, bool) {
  // A repeated point returns here and leaves the waiting segment as it is.
  if (p0 == p1) return false;
  TaperedStrokeState& s = state();
  r0 = adjusted(r0, solid);
  r1 = adjusted(r1, solid);
  const FixedPoint d = minus(p1, p0);
  const int32_t len = length_of(d);
  if (len <= 0) return false;
  const FixedPoint u = unit_of(d, len);
  bool any = false;
  ShortRect united{}, r{};
  FixedPoint m = u;
  if (s.pending.active) {
    const Pending& q = s.pending;
    const FixedPoint pdir = pending_direction();
    const int32_t plen = to_fixed(q.length);
    // Here the end disc lies wholly inside the start disc, and the short body cannot cover the
    // start's forward half, so a cap draws it. Length 5 with radii 10 and 4 gives 9 < 10.
    if (plen + q.r1 < q.r0 && draw_round_cap(q.q0, q.r0, pdir, solid, &r)) unite(&united, any, r);
    const int32_t ulen = std::max(length_of(u), 1);
    // The sum of the two directions bisects the turn. It closes the old body here and opens the
    // new one as its start_normal.
    m = FixedPoint{tbx_fixed_div(pdir.x + u.x, ulen), tbx_fixed_div(pdir.y + u.y, ulen)};
    if (draw_tapered_segment_body(q.q0, q.q1, q.start_normal, m, q.r0, q.r1, solid, &r)) unite(&united, any, r);
    // The join is centred on p0, so a stroke should continue from the point where its previous
    // segment ended.
    if (draw_round_join(p0, r0, u, pdir, solid, &r)) unite(&united, any, r);
  } else if (draw_round_cap(p0, r0, FixedPoint{-u.x, -u.y}, solid, &r)) {
    unite(&united, any, r);
  }
  // Replaced only now, because q above refers to this same object and the old segment had to be
  // drawn from it.
  s.pending = Pending{true, p0, p1, r0, r1, u.x / 65536.0, u.y / 65536.0, len / 65536.0, m};
  if (any && out) *out = united;
  return any;
}

// With no further direction to meet, the last body is cut square to its own and closed by a cap. A
// second call finds nothing waiting and returns false.
bool tapered_stroke_finish(ShortRect* out, bool solid, bool) {
  TaperedStrokeState& s = state();
  if (!s.pending.active) return false;
  const Pending q = s.pending;
  s.pending.active = false;
  const FixedPoint pdir{to_fixed(q.direction_x), to_fixed(q.direction_y)};
  bool any = false;
  ShortRect united{}, r{};
  if (draw_tapered_segment_body(q.q0, q.q1, q.start_normal, pdir, q.r0, q.r1, solid, &r)) unite(&united, any, r);
  if (draw_round_cap(q.q1, q.r1, pdir, solid, &r)) unite(&united, any, r);
  if (any && out) *out = united;
  return any;
}

// The edge table stays allocated, so the next stroke with the same profile can reuse it.
void tapered_stroke_end() {
  TaperedStrokeState& s = state();
  s.row.clear();
  s.row.shrink_to_fit();
  s.second_row.clear();
  s.second_row.shrink_to_fit();
  s.active = false;
  s.pending.active = false;
  s.target = nullptr;
  s.holder = nullptr;
  s.buffer = nullptr;
}
