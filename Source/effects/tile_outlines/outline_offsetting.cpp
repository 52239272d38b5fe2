/*
 * Moves the edges of a closed tile outline sideways by a fixed distance and repairs what the move
 * breaks. Both entry points first drop near-duplicate points from the caller's outline, then place
 * each vertex where its two shifted edge lines meet. Trimming also finds edges that now run
 * backwards and bridges the gaps they leave, while growing cuts sharp corners with two points.
 * Either way the new outline ends in remove_outline_loops, which cuts it at self-crossings until
 * none is found. points[count] must repeat points[0] throughout, so each change of the first point
 * or the count is followed by closing the outline again.
 */
#include "effects/tile_outlines/outline_offsetting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/values/fixed_math.h"
#include "app/values/long_rects.h"
#include "effects/mosaic_pool.h"
#include "effects/tile_outlines/tile_outline.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kOne = 0x10000;          // 1.0 in 16.16
constexpr int32_t kFractionOne = 0x40000000;  // 1.0 in 2.30
constexpr int32_t kNearPoint = 256;         // 1/256 pixel

LongPoint minus(LongPoint a, LongPoint b) { return LongPoint{a.h - b.h, a.v - b.v}; }

// u x v with each product a value times a 2.30 fraction.
int32_t fraction_cross(LongPoint u, LongPoint v) { return tbx_fraction_mul(u.h, v.v) - tbx_fraction_mul(u.v, v.h); }

LongPoint unit_fraction(LongPoint d) {
  const int32_t length = fixed_hypot(d.h, d.v);
  return LongPoint{tbx_fraction_div(d.h, length), tbx_fraction_div(d.v, length)};
}

LongPoint unit_fixed(LongPoint d) {
  const int32_t length = fixed_hypot(d.h, d.v);
  return LongPoint{tbx_fixed_div(d.h, length), tbx_fixed_div(d.v, length)};
}

// Keeps a division by the cross product of parallel lines from dividing by zero.
int32_t nonzero(int32_t d) { return d == 0 ? 65536 : d; }

void close_outline(TileOutline* o) { o->points[o->count] = o->points[0]; }

// Works in place on the caller's outline and leaves its bounds alone. Writing at kept never
// overtakes reading at k, so the points ahead are still the old ones.
void remove_near_duplicates(TileOutline* o) {
  int16_t kept = 0;
  for (int16_t k = 0; k < o->count; ++k) {
    const LongPoint& p = o->points[k];
    const LongPoint& q = o->points[k + 1];
    // A point goes when the next one is within 1/256 pixel on both axes, so the last of a tight
    // run survives: of 0, 200 and 400 on one axis, followed by a distant point, only 400 stays.
    if (std::abs(q.h - p.h) > kNearPoint || std::abs(q.v - p.v) > kNearPoint) o->points[kept++] = p;
  }
  if (kept == o->count) return;
  o->count = kept;
  close_outline(o);
}

struct Corner {
  LongPoint in, out;  // 16.16 unit vectors of the incoming and outgoing edges
  int32_t cross = 0, dot = 0;
};

// cross and dot are the sine and cosine of the turn at the vertex. The vertex before point 0 is
// points[count - 1], as points[count] is only its copy.
Corner corner_at(const TileOutline& o, int16_t k) {
  const LongPoint& p = o.points[k];
  const LongPoint& before = o.points[k == 0 ? o.count - 1 : k - 1];
  Corner c;
  c.in = unit_fixed(minus(p, before));
  c.out = unit_fixed(minus(o.points[k + 1], p));
  c.cross = tbx_fixed_mul(c.in.h, c.out.v) - tbx_fixed_mul(c.in.v, c.out.h);
  c.dot = tbx_fixed_mul(c.in.h, c.out.h) + tbx_fixed_mul(c.in.v, c.out.v);
  return c;
}

// The vertex moved d along the left normals of its edges, where the two moved edge lines meet.
LongPoint mitre(const LongPoint& p, const Corner& c, int32_t d) {
  // Edges in one line have no single meeting point, and the division below would be by zero, so
  // the vertex just moves along the normal.
  if (c.cross == 0) return LongPoint{p.h + tbx_fixed_mul(d, c.out.v), p.v - tbx_fixed_mul(d, c.out.h)};
  // For a square corner with in (1, 0) and out (0, 1), cross is 1 and dot 0, so o is -1 and the
  // vertex moves to (h + d, v - d).
  const int32_t o = tbx_fixed_div(c.dot - kOne, c.cross);
  const int32_t od = tbx_fixed_mul(o, d);
  return LongPoint{p.h + tbx_fixed_mul(d, c.in.v) - tbx_fixed_mul(od, c.in.h),
                   p.v - tbx_fixed_mul(d, c.in.h) - tbx_fixed_mul(od, c.in.v)};
}

// True for a turn of more than a right angle towards positive cross, where the mitre point would
// run far out from the vertex.
bool bevelled(const Corner& c) { return c.cross > 0 && c.dot < 0; }

// The bit set of one bit per edge, from the block allocator.
class EdgeBits {
 public:
  // Nine edges take two bytes, and at least one byte is asked for. made() has to be checked before
  // set or test touches the bits.
  explicit EdgeBits(int32_t edges) : bytes_((edges + 7) / 8), bits_(tbx_alloc_block_clear(bytes_ > 0 ? bytes_ : 1)) {}
  ~EdgeBits() {
    if (bits_) tbx_free_block(bits_);
  }
  EdgeBits(const EdgeBits&) = delete;
  EdgeBits& operator=(const EdgeBits&) = delete;
  bool made() const { return bits_ != nullptr; }
  void set(int32_t k) { bits_[k >> 3] = static_cast<char>(bits_[k >> 3] | (1 << (k & 7))); }
  bool test(int32_t k) const { return (bits_[k >> 3] >> (k & 7)) & 1; }

 private:
  int32_t bytes_;
  char* bits_;
};

// Joins every run of reversed edges: the edge before the run and the edge after it are extended
// to where their lines meet, which becomes the start of the edge after.
void bridge_reversed_runs(TileOutline* m, const EdgeBits& reversed) {
  const int16_t n = m->count;
  const auto edge_before = [n](int16_t k) { return static_cast<int16_t>(k == 0 ? n - 1 : k - 1); };
  for (int16_t s = 0; s < n; ++s) {
    // Only the first edge of a run gets past this, so a run that wraps over edge 0 is handled
    // once, from its true start.
    if (!reversed.test(s) || reversed.test(edge_before(s))) continue;
    int16_t e = s;
    while (reversed.test((e + 1) % n) && (e + 1) % n != s) e = static_cast<int16_t>((e + 1) % n);
    int16_t l = edge_before(s), nn = static_cast<int16_t>((e + 1) % n);
    for (int16_t guard = 0; guard < n; ++guard) {
      const LongPoint l0 = m->points[l], l1 = m->points[l + 1];
      const LongPoint n0 = m->points[nn], n1 = m->points[nn + 1];
      const LongPoint b = unit_fraction(minus(n0, n1)), big_e = minus(l1, l0);
      // r is the meeting point's place along the edge before, counted from l0; s_along below is
      // its place along the edge after, counted backwards from n1. Both being zero or more means
      // that it lies ahead of l0 and not beyond n1.
      const int32_t r = tbx_fraction_div(fraction_cross(minus(l0, n1), b), nonzero(fraction_cross(b, big_e)));
      const LongPoint g = unit_fraction(big_e), big_b = minus(n0, n1);
      const int32_t s_along = tbx_fraction_div(fraction_cross(minus(n1, l0), g), nonzero(fraction_cross(g, big_b)));
      if (r >= 0 && s_along >= 0) {
        // Only the start of the edge after is written. The end of the edge before follows once the
        // caller drops the reversed edges' points between them.
        m->points[nn] = LongPoint{l0.h + tbx_fraction_mul(big_e.h, r), l0.v + tbx_fraction_mul(big_e.v, r)};
        if (nn == 0) close_outline(m);
        break;
      }
      // The lines meet behind l0 or beyond n1, so that edge is too short to reach and its
      // neighbour further out is tried instead.
      if (r < 0) l = edge_before(l);
      if (s_along < 0) {
        if (nn + 1 >= n) return;  // past the last edge: this pass ends here
        ++nn;
      }
    }
  }
}

LongRect box_of(const std::vector<LongPoint>& points) {
  LongRect box;
  long_rect_reset(box);
  for (const LongPoint& p : points) long_rect_add_point(p, box);
  return box;
}

}  // namespace

// Takes over o: the result is either o itself or a replacement, with o freed. On null o is gone as
// well. Each cut replaces the outline, so the search starts again from the first pair of edges.
TileOutline* remove_outline_loops(TileOutline* o, const LongRect& reference_given) {
  // The copy is needed because the reference may be the bounds of o itself, as in
  // offset_outline_trimmed, and o is freed at the first cut.
  const LongRect reference = reference_given;
  for (bool cut = true; o && cut;) {
    cut = false;
    const int16_t n = o->count;
    for (int16_t i = 0; i < n && !cut; ++i) {
      const LongPoint pi = o->points[i], pi1 = o->points[i + 1];
      for (int16_t j = static_cast<int16_t>(i + 1); j < n && !cut; ++j) {
        const LongPoint pj = o->points[j], pj1 = o->points[j + 1];
        const int32_t lo_x = std::min(pi.h, pi1.h), hi_x = std::max(pi.h, pi1.h);
        const int32_t lo_y = std::min(pi.v, pi1.v), hi_y = std::max(pi.v, pi1.v);
        if ((pj.h < lo_x && pj1.h < lo_x) || (pj.h > hi_x && pj1.h > hi_x) || (pj.v < lo_y && pj1.v < lo_y) ||
            (pj.v > hi_y && pj1.v > hi_y))
          continue;
        const LongPoint qu = unit_fraction(minus(pj, pj1));
        const int32_t den_u = fraction_cross(qu, minus(pi1, pi));
        const LongPoint pu = unit_fraction(minus(pi, pi1));
        const int32_t den_c = fraction_cross(pu, minus(pj1, pj));
        if (den_u == 0 || den_c == 0) continue;
        int32_t u = tbx_fraction_div(fraction_cross(minus(pi, pj1), qu), den_u);
        int32_t c = tbx_fraction_div(fraction_cross(minus(pj, pi1), pu), den_c);
        const LongPoint x{pj.h + tbx_fraction_mul(pj1.h - pj.h, c), pj.v + tbx_fraction_mul(pj1.v - pj.v, c)};
        if (x.h == pj1.h && x.v == pj1.v) c = kFractionOne;
        else if (x.h == pj.h && pj1.v == pj.v) c = 0;
        // u and c must both be above 0 and at most 1. That keeps neighbouring edges from counting
        // as a crossing: at their shared vertex one place is 1 and the other 0.
        if (x.h == pi1.h && x.v == pi1.v) u = kFractionOne;
        else if ((x.h == pi.h && x.v == pi.v) || u <= 0 || u > kFractionOne) continue;
        if (!(c > 0 && c <= kFractionOne)) continue;
        // The crossing x splits the outline into two loops that both contain it. With n = 6, i = 1
        // and j = 4, loop_a is x, 2, 3, 4 and loop_b is 0, 1, x, 5.
        std::vector<LongPoint> loop_a{x}, loop_b;
        for (int16_t k = static_cast<int16_t>(i + 1); k <= j; ++k) loop_a.push_back(o->points[k]);
        for (int16_t k = 0; k <= i; ++k) loop_b.push_back(o->points[k]);
        loop_b.push_back(x);
        for (int16_t k = static_cast<int16_t>(j + 1); k < n; ++k) loop_b.push_back(o->points[k]);
        const auto length = [&](int16_t k) { return fixed_hypot(o->points[k + 1].h - o->points[k].h, o->points[k + 1].v - o->points[k].v); };
        // loop_a owns the part of edge i after x and the part of edge j before it; the rest of the
        // total is loop_b's.
        int64_t perimeter_a = tbx_fraction_mul(length(i), kFractionOne - u) + tbx_fraction_mul(length(j), c);
        for (int16_t k = static_cast<int16_t>(i + 1); k < j; ++k) perimeter_a += length(k);
        int64_t total = 0;
        for (int16_t k = 0; k < n; ++k) total += length(k);
        const bool a_holds = long_rect_inside(reference, box_of(loop_a));
        const bool b_holds = long_rect_inside(reference, box_of(loop_b));
        // If both loops pass the reference test the longer one stays, loop_a on a tie. If neither
        // passes, loop_b stays whatever its length.
        const std::vector<LongPoint>& kept = a_holds && (!b_holds || perimeter_a >= total - perimeter_a) ? loop_a : loop_b;
        TileOutline* survivor = new_tile_outline(static_cast<int16_t>(kept.size()));
        vlr_free(o);
        if (!survivor) return nullptr;
        std::copy(kept.begin(), kept.end(), survivor->points);
        close_outline(survivor);
        o = survivor;
        cut = true;
      }
    }
  }
  return o;
}

// Null means either that nothing is left at this distance or that memory ran out; the two cannot
// be told apart. The returned outline is new and belongs to the caller.
TileOutline* offset_outline_trimmed(TileOutline* outline, int32_t a) {
  if (!outline) return nullptr;
  remove_near_duplicates(outline);
  const int16_t n = outline->count;
  TileOutline* m = new_tile_outline(n);
  if (!m) return nullptr;
  EdgeBits reversed(n);
  if (!reversed.made()) {
    vlr_free(m);
    return nullptr;
  }
  for (int16_t k = 0; k < n; ++k) m->points[k] = mitre(outline->points[k], corner_at(*outline, k), -a);
  close_outline(m);
  int32_t count = 0;
  for (int16_t k = 0; k < n; ++k) {
    const LongPoint u = unit_fraction(minus(m->points[k + 1], m->points[k]));
    const LongPoint d = minus(outline->points[k + 1], outline->points[k]);
    // A moved edge pointing against its original has shrunk past nothing: a 10 pixel edge with its
    // ends moved in by 6 each runs from 6 back to 4.
    if (tbx_fraction_mul(d.h, u.h) + tbx_fraction_mul(d.v, u.v) <= 0) {
      reversed.set(k);
      ++count;
    }
  }
  // Fewer than three edges would remain, so there is no area left. For four edges, two reversed
  // ones are enough.
  if (count >= n - 2) {
    vlr_free(m);
    return nullptr;
  }
  if (count > 0) {
    bridge_reversed_runs(m, reversed);
    int16_t kept = 0;
    for (int16_t k = 0; k < n; ++k)
      if (!reversed.test(k)) m->points[kept++] = m->points[k];
    m->count = kept;
    close_outline(m);
  }
  compute_outline_bounds(m);
  // The bounds taken just before serve as the reference, and a cut makes a new outline, hence the
  // second computation after it.
  m = remove_outline_loops(m, m->bounds);
  if (m) compute_outline_bounds(m);
  return m;
}

// outline->bounds must be current on entry, because the loop removal measures against them. Bounds
// of the grown outline are not computed here.
TileOutline* grow_outline_bevelled(TileOutline* outline, int32_t a) {
  if (!outline) return nullptr;
  remove_near_duplicates(outline);
  const int16_t n = outline->count;
  int16_t bevels = 0;
  // Counts with the same test that the writing loop uses; the two must agree, or the points
  // written would not match the size allocated.
  for (int16_t k = 0; k < n; ++k) bevels = static_cast<int16_t>(bevels + (bevelled(corner_at(*outline, k)) ? 1 : 0));
  TileOutline* g = new_tile_outline(static_cast<int16_t>(n + bevels));
  if (!g) return nullptr;
  {
    EdgeBits unused(n + bevels);
    if (!unused.made()) {
      vlr_free(g);
      return nullptr;
    }
  }
  int16_t at = 0;
  for (int16_t k = 0; k < n; ++k) {
    const LongPoint& p = outline->points[k];
    const Corner c = corner_at(*outline, k);
    if (bevelled(c)) {
      // The two points extend each shifted edge by a past the vertex. At an exact right angle both
      // would equal the mitre point, so the shape does not jump where bevelling begins.
      g->points[at++] = LongPoint{p.h + tbx_fixed_mul(a, c.in.v) + tbx_fixed_mul(a, c.in.h),
                                  p.v - tbx_fixed_mul(a, c.in.h) + tbx_fixed_mul(a, c.in.v)};
      g->points[at++] = LongPoint{p.h + tbx_fixed_mul(a, c.out.v) - tbx_fixed_mul(a, c.out.h),
                                  p.v - tbx_fixed_mul(a, c.out.h) - tbx_fixed_mul(a, c.out.v)};
    } else {
      g->points[at++] = mitre(p, c, a);
    }
  }
  close_outline(g);
  return remove_outline_loops(g, outline->bounds);
}
