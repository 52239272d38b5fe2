/*
 * Implements set operations, polygon filling and queries on regions stored as y-bands of
 * x-intervals. Combining cuts both inputs into common horizontal slabs and sweeps the edges of
 * each slab; filling builds one band per pixel row. Both end in normalize, which restores the
 * merged form that comparison by band list relies on.
 */
#include "tbx_region_data.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Intervals of one band of a region at a y inside [top, bottom) of some band, or empty.
const std::vector<int32_t>* spans_at(const TbxRegion& r, size_t& cursor, int32_t y) {
  // Static, so that the pointer returned for a gap between bands outlives the call. The cursor
  // only moves forward, so callers must ask for y in rising order.
  static const std::vector<int32_t> kNone;
  while (cursor < r.bands.size() && r.bands[cursor].bottom <= y) ++cursor;
  if (cursor < r.bands.size() && r.bands[cursor].top <= y) return &r.bands[cursor].xs;
  return &kNone;
}

bool apply(TbxRegion::Op op, bool a, bool b) {
  switch (op) {
    case TbxRegion::Op::Union: return a || b;
    case TbxRegion::Op::Intersect: return a && b;
    case TbxRegion::Op::Difference: return a && !b;
    case TbxRegion::Op::Xor: return a != b;
  }
  return false;
}

// Sweeps both edge lists from left to right, toggling inside flags and emitting an x only where
// the result changes. With a = {0, 10} and b = {5, 15}, Union gives {0, 15}, Intersect {5, 10} and
// Difference {0, 5}.
std::vector<int32_t> combine_spans(const std::vector<int32_t>& a, const std::vector<int32_t>& b,
                                   TbxRegion::Op op) {
  std::vector<int32_t> out;
  size_t i = 0, j = 0;
  bool in_a = false, in_b = false, in = false;
  while (i < a.size() || j < b.size()) {
    int32_t x = INT32_MAX;
    if (i < a.size()) x = std::min(x, a[i]);
    if (j < b.size()) x = std::min(x, b[j]);
    while (i < a.size() && a[i] == x) {
      in_a = !in_a;
      ++i;
    }
    while (j < b.size() && b[j] == x) {
      in_b = !in_b;
      ++j;
    }
    bool now = apply(op, in_a, in_b);
    if (now != in) {
      out.push_back(x);
      in = now;
    }
  }
  return out;
}

}  // namespace

// Expects bands sorted from top to bottom. Only bands that touch and have identical intervals
// merge; a vertical gap keeps them apart.
void TbxRegion::normalize() {
  std::vector<Band> out;
  for (Band& b : bands) {
    if (b.xs.empty() || b.top >= b.bottom) continue;
    if (!out.empty() && out.back().bottom == b.top && out.back().xs == b.xs) {
      out.back().bottom = b.bottom;
    } else {
      out.push_back(std::move(b));
    }
  }
  bands = std::move(out);
}

TbxRegion TbxRegion::combine(const TbxRegion& a, const TbxRegion& b, Op op) {
  std::vector<int32_t> ys;
  for (const Band& band : a.bands) ys.insert(ys.end(), {band.top, band.bottom});
  for (const Band& band : b.bands) ys.insert(ys.end(), {band.top, band.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TbxRegion r;
  size_t ca = 0, cb = 0;
  // No input band begins or ends strictly between two neighbouring ys, so testing the top row of a
  // slab decides all of it.
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const std::vector<int32_t>* sa = spans_at(a, ca, ys[k]);
    const std::vector<int32_t>* sb = spans_at(b, cb, ys[k]);
    std::vector<int32_t> xs = combine_spans(*sa, *sb, op);
    if (!xs.empty()) r.bands.push_back(Band{ys[k], ys[k + 1], std::move(xs)});
  }
  r.normalize();
  return r;
}

TbxRegion TbxRegion::from_rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TbxRegion r;
  if (right > left && bottom > top) r.bands.push_back(Band{top, bottom, {left, right}});
  return r;
}

TbxRegion TbxRegion::from_edges(const std::vector<Edge>& edges) {
  TbxRegion r;
  if (edges.empty()) return r;
  int32_t ymin = INT32_MAX, ymax = INT32_MIN;
  for (const Edge& e : edges) {
    ymin = std::min({ymin, e.y0, e.y1});
    ymax = std::max({ymax, e.y0, e.y1});
  }
  std::vector<double> crossings;
  for (int32_t y = ymin; y < ymax; ++y) {
    crossings.clear();
    double cy = y + 0.5;
    for (const Edge& e : edges) {
      // Vertices are whole numbers and cy ends in .5, so a scan line never passes through a vertex
      // and horizontal edges add no crossing.
      if (e.y0 == e.y1) continue;
      double y0 = e.y0, y1 = e.y1;
      if (cy < std::min(y0, y1) || cy >= std::max(y0, y1)) continue;
      crossings.push_back(e.x0 + (cy - y0) * (e.x1 - e.x0) / (y1 - y0));
    }
    std::sort(crossings.begin(), crossings.end());
    Band band{y, y + 1, {}};
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Pixel x is inside when its centre x + 0.5 lies in [xa, xb).
      auto first = static_cast<int32_t>(std::ceil(crossings[k] - 0.5));
      auto last = static_cast<int32_t>(std::ceil(crossings[k + 1] - 0.5));
      if (last <= first) continue;
      // Rounding can make neighbouring runs touch; joining them keeps the intervals disjoint and
      // the edge list canonical.
      if (!band.xs.empty() && band.xs.back() >= first) {
        band.xs.back() = std::max(band.xs.back(), last);
      } else {
        band.xs.push_back(first);
        band.xs.push_back(last);
      }
    }
    if (!band.xs.empty()) r.bands.push_back(std::move(band));
  }
  r.normalize();
  return r;
}

void TbxRegion::offset(int32_t dh, int32_t dv) {
  for (Band& b : bands) {
    b.top += dv;
    b.bottom += dv;
    for (int32_t& x : b.xs) x += dh;
  }
}

void TbxRegion::bounds(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
  if (bands.empty()) {
    *left = *top = *right = *bottom = 0;
    return;
  }
  *top = bands.front().top;
  *bottom = bands.back().bottom;
  *left = INT32_MAX;
  *right = INT32_MIN;
  for (const Band& b : bands) {
    *left = std::min(*left, b.xs.front());
    *right = std::max(*right, b.xs.back());
  }
}

bool TbxRegion::contains(int32_t x, int32_t y) const {
  for (const Band& b : bands) {
    // Bands are sorted, so a y above this one lies in a gap or above the region.
    if (y < b.top) return false;
    if (y >= b.bottom) continue;
    for (size_t k = 0; k + 1 < b.xs.size(); k += 2) {
      if (x >= b.xs[k] && x < b.xs[k + 1]) return true;
    }
    return false;
  }
  return false;
}
